#!/usr/bin/env bash
# Times the start of VareRAD's console roads next to xmllint: `varerad /v` of one small file
# (wall time and peak memory of the whole process), and 1 000 small files checked one process
# each, as a shell loop over a folder would. Prints the medians, the ratios and the goals.
#
#   bench/console_start.sh [--build-dir DIR] [--runs N] [--files N] [--no-build]
#
#   --build-dir DIR  build folder holding bin/varerad (default: build, or $VARERAD_BUILD_DIR)
#   --runs N         timed runs of each measurement after one warm-up (default 9 for one file,
#                    and the median of 3 for the folder)
#   --files N        small files in the folder (default 1000)
#   --no-build       do not build the program first
#
# Needs xmllint (package libxml2-utils) and GNU time at /usr/bin/time (package time).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${VARERAD_BUILD_DIR:-$root/build}
runs=9
files=1000
build=1
single_goal_ms=15
single_goal_kib=$((16 * 1024))
folder_goal_ratio=5

while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    -h|--help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    *) echo "unknown option: $1 (see --help)" >&2; exit 2 ;;
  esac
done
# shellcheck source=bench/common.sh
source "$root/bench/common.sh"
require_positive_numbers "$runs" "$files"
require_reference_tools
build_program "$build" varerad
xmllint=$(command -v xmllint)

work=$(mktemp -d "${TMPDIR:-/tmp}/varerad-console.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
for ((i = 1; i <= files; ++i)); do
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<Eintrag Nummer="%d">Größe %d</Eintrag>\n' "$i" "$i" \
    >"$work/files/f$i.xml"
done
one=$work/files/f1.xml
cd "$work"

# Times are taken from $EPOCHREALTIME (bash 5) without its dot: microseconds, and no process
# started for the clock.

# run_checked NAME COMMAND...: runs once and stops the script if the command fails, so that a
# fast refusal can never pass for a fast run.
run_checked() {
  local name=$1; shift
  if ! "$@" >/dev/null 2>"$work/err.txt"; then
    echo "$name failed:" >&2
    cat "$work/err.txt" >&2
    exit 1
  fi
}

# Sets cpu_now to the microseconds of processor time (user and system) that the finished child
# processes of this shell have used so far, from the shell's own `times`, which must run in this
# shell and not in a subshell.
children_cpu_us() {
  times >"$work/times.txt"
  cpu_now=$(awk 'NR == 2 {
    total = 0
    for (i = 1; i <= 2; ++i) { split($i, p, /[ms]/); total += p[1] * 60 + p[2] }
    printf "%d\n", total * 1e6 }' "$work/times.txt")
}

# single NAME COMMAND...: prints "<median wall us> <median cpu us> <median peak KiB>" of
# whole-process runs. The processor time is given too because a busy machine stretches the wall
# time of both sides alike.
single() {
  local name=$1; shift
  local walls=() cpus=() memories=() start end cpu_before cpu_after
  run_checked "$name" "$@"
  for ((r = 1; r <= runs; ++r)); do
    children_cpu_us
    cpu_before=$cpu_now
    start=${EPOCHREALTIME/./}
    run_checked "$name" "$@"
    end=${EPOCHREALTIME/./}
    children_cpu_us
    walls+=("$((end - start))")
    cpus+=("$((cpu_now - cpu_before))")
    /usr/bin/time -f '%M' -o "$work/rss.txt" "$@" >/dev/null 2>&1
    memories+=("$(cat "$work/rss.txt")")
  done
  printf '%s %s %s\n' "$(printf '%s\n' "${walls[@]}" | median)" "$(printf '%s\n' "${cpus[@]}" | median)" \
    "$(printf '%s\n' "${memories[@]}" | median)"
}

# folder NAME KIND: seconds for one process per file over the whole folder (median of 3).
folder() {
  local kind=$1 totals=() start end f
  for ((r = 0; r <= 3; ++r)); do
    rm -f "$work/log.txt"
    start=${EPOCHREALTIME/./}
    for f in "$work"/files/*.xml; do
      if [ "$kind" = ours ]; then
        "$varerad" /v "$f" "$work/log.txt" >/dev/null || { echo "varerad /v $f failed" >&2; exit 1; }
      else
        "$xmllint" --noout "$f" || { echo "xmllint $f failed" >&2; exit 1; }
      fi
    done
    end=${EPOCHREALTIME/./}
    # The first pass warms the file cache.
    [ "$r" -gt 0 ] && totals+=("$((end - start))")
  done
  if [ "$kind" = ours ] && [ "$(grep -c 'Erfolgreich validiert' "$work/log.txt")" -ne "$files" ]; then
    echo "the log does not hold one success line per file" >&2
    exit 1
  fi
  printf '%s\n' "${totals[@]}" | median
}

describe_machine
echo "Reference: $("$xmllint" --version 2>&1 | head -n 1)"
echo

single "varerad /v" "$varerad" /v "$one" "$work/single-log.txt" >"$work/ours.txt"
single "xmllint --noout" "$xmllint" --noout "$one" >"$work/reference.txt"
read -r ours_us ours_cpu ours_kib <"$work/ours.txt"
read -r ref_us ref_cpu ref_kib <"$work/reference.txt"
awk -v o="$ours_us" -v oc="$ours_cpu" -v ok="$ours_kib" -v x="$ref_us" -v xc="$ref_cpu" -v xk="$ref_kib" \
    -v g="$single_goal_ms" -v gk="$single_goal_kib" -v n="$runs" 'BEGIN {
  printf "One small file, median of %d runs:          wall      processor   peak memory\n", n
  printf "  varerad /v                             %7.1f ms  %7.1f ms  %6.1f MiB\n", o / 1000, oc / 1000, ok / 1024
  printf "  xmllint --noout                        %7.1f ms  %7.1f ms  %6.1f MiB\n", x / 1000, xc / 1000, xk / 1024
  printf "  goal: <= %d ms %s, <= %d MiB %s\n\n", g, (o / 1000 <= g ? "met" : "MISSED"), gk / 1024, (ok <= gk ? "met" : "MISSED") }'

ours_total=$(folder ours)
ref_total=$(folder xmllint)
awk -v o="$ours_total" -v x="$ref_total" -v n="$files" -v g="$folder_goal_ratio" 'BEGIN {
  printf "%d small files, one process each, median of 3 passes:\n", n
  printf "  varerad /v        %7.2f s\n", o / 1e6
  printf "  xmllint --noout   %7.2f s\n", x / 1e6
  printf "  ratio %.2f, goal <= %d %s\n", o / x, g, (o / x <= g ? "met" : "MISSED") }'
