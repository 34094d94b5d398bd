#!/usr/bin/env bash
# Times the window start of VareRAD: from the start of the process to the first paint of the
# main window, without the greeting's fixed pauses (100 ms and 2000 ms). The program runs on
# the offscreen platform and reports the time itself (VARERAD_TEST_EXIT_AFTER_FIRST_PAINT),
# counted from the kernel's start of the process, so that loading the libraries counts too.
# Prints every run and the median against the goal of 0.5 s.
#
#   bench/window_start.sh [--build-dir DIR] [--runs N] [--no-build]
#
#   --build-dir DIR  build folder holding bin/varerad (default: build, or $VARERAD_BUILD_DIR)
#   --runs N         timed runs after one warm-up run (default 9)
#   --no-build       do not build the program first
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${VARERAD_BUILD_DIR:-$root/build}
runs=9
build=1
goal_ms=500

# shellcheck source=bench/common.sh
source "$root/bench/common.sh"
parse_standard_options "$@"
require_positive_numbers "$runs"
build_program "$build" varerad
if [ ! -f "$build_dir/bin/libvarerad-window.so" ]; then
  echo "the window module is missing beside $varerad: build the target varerad-window" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# start_once: one start in a fresh configuration folder; sets last_ms from the program's report.
start_once() {
  rm -rf "$work/config"
  local status=0
  # The browser engine refuses to run as root with its sandbox on; CI runs as root.
  env -u DISPLAY -u WAYLAND_DISPLAY \
    QT_QPA_PLATFORM=offscreen \
    QTWEBENGINE_DISABLE_SANDBOX=1 \
    QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-first-run --disable-background-networking" \
    VARERAD_TEST_SHORT_WAITS=1 \
    VARERAD_TEST_EXIT_AFTER_FIRST_PAINT=1 \
    XDG_CONFIG_HOME="$work/config" \
    timeout 120 "$varerad" >"$work/out.txt" 2>"$work/err.txt" || status=$?
  last_ms=$(sed -n 's/^first paint after \([0-9][0-9]*\) ms$/\1/p' "$work/err.txt" | head -n 1)
  if [ "$status" -ne 0 ] || [ -z "$last_ms" ]; then
    echo "the window start failed (exit code $status); its error output:" >&2
    cat "$work/err.txt" >&2
    exit 1
  fi
}

describe_machine
echo "Runs: $runs after one warm-up; offscreen platform; time from process start to the first paint"
echo

start_once
times=()
for ((i = 1; i <= runs; ++i)); do
  start_once
  times+=("$last_ms")
  printf 'run %2d: %5d ms\n' "$i" "$last_ms"
done

median_ms=$(printf '%s\n' "${times[@]}" | median)
echo
awk -v m="$median_ms" -v g="$goal_ms" 'BEGIN {
  printf "Window start to first paint: median %.0f ms, goal <= %d ms %s\n", m, g, (m <= g ? "met" : "MISSED") }'
