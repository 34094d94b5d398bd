#!/usr/bin/env bash
# Times the workbench's file road and browser view next to reference tools on the same files,
# and prints the figures, the ratios and the goals:
#   open 100 MB (F2 until the text is painted)   vs  xmllint --noout          <= 2x, peak <= 4x size
#   typing after the open                         vs  typing in a small text   constant
#   save of that document                         vs  cp + the encoding alone  <= 2x
#   memory of the idle window (all processes)                                 <= 100 MiB
#   WriteDocumentText of a 10 MB page             vs  chromium --dump-dom      <= 1.5x
#   WriteDocumentText of a 5 MB table             vs  chromium --dump-dom      for the record, with
#     the phases of its load, what Alt+F8 takes from it, and the renderer's memory next to chromium's
#
#   bench/files.sh [--build-dir DIR] [--runs N] [--no-build]
#
# Needs xmllint (libxml2-utils), GNU time (time) and chromium. Runs on the offscreen platform.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${VARERAD_BUILD_DIR:-$root/build}
runs=3
build=1
# shellcheck source=bench/common.sh
source "$root/bench/common.sh"
parse_standard_options "$@"
for tool in xmllint chromium /usr/bin/time; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is missing: install the Debian packages libxml2-utils, chromium and time." >&2
    exit 2
  fi
done
if [ "$build" -eq 1 ]; then
  [ -f "$build_dir/CMakeCache.txt" ] || cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build_dir" --target varerad varerad_bench files_bench
fi

export QT_QPA_PLATFORM=offscreen
# The engine refuses the root account with its sandbox on; only benchmarks and tests set this.
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-first-run --disable-background-networking"
export VARERAD_TEST_SHORT_WAITS=1
work=$(mktemp -d "${TMPDIR:-/tmp}/varerad-files.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config

bench=$build_dir/bin/files_bench
megabyte=$((1024 * 1024))
"$build_dir/bin/varerad_bench" --generate=catalogue $((100 * megabyte)) "$work/catalogue-100mb.xml"
python3 - "$work/page-10mb.html" <<'PY'
import sys
row = '<p>Zeile mit etwas Text, Umlauten äöü und dem Euro €.</p>\n'
count = 10 * 1024 * 1024 // len(row.encode()) + 1
page = '<!DOCTYPE html><html><head><meta charset="utf-8"><title>Seite</title></head><body>\n'
open(sys.argv[1], 'w', encoding='utf-8').write(page + row * count + '<p id="ende">ENDE</p></body></html>\n')
PY
# A table as a stylesheet writes it: 5 MB in some 64 000 rows of four cells.
python3 - "$work/table-5mb.html" <<'PY'
import sys
rows, size, i = [], 0, 0
while size < 5 * 1024 * 1024:
    i += 1
    row = f'<tr><td>{i}</td><td>Artikel {i}</td><td>Größe {i % 7}</td><td>{i % 97},{i % 100:02d} €</td></tr>\n'
    rows.append(row)
    size += len(row.encode())
head = '<!DOCTYPE html><html><head><meta charset="utf-8"><title>Tabelle</title></head><body>\n<table border="1">\n'
open(sys.argv[1], 'w', encoding='utf-8').write(head + ''.join(rows) + '</table><p id="ende">ENDE</p></body></html>\n')
PY

value() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
# The processes below PID, at any depth.
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1"); do echo "$child"; descendants "$child"; done
}
# sample_largest_rss OUT COMMAND...: runs the command and writes the largest resident size (KiB)
# that any of its processes reached into OUT. GNU time cannot tell it: chromium's renderer is
# reaped by its zygote, not by the process that time waits for.
sample_largest_rss() {
  local out=$1 pid peak=0 p rss; shift
  "$@" >/dev/null 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    for p in $(descendants "$pid"); do
      rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$p/status" 2>/dev/null || true)
      if [ -n "$rss" ] && [ "$rss" -gt "$peak" ]; then peak=$rss; fi
    done
    sleep 0.2
  done
  wait "$pid" || true
  echo "$peak" >"$out"
}
missed=()
check() { # label ours reference goal
  awk -v l="$1" -v o="$2" -v r="$3" -v g="$4" 'BEGIN {
    printf "%-44s %10.1f %10.1f %6.2f  <= %-4s %s\n", l, o, r, o / r, g, (o / r <= g ? "met" : "MISSED") }'
  awk -v o="$2" -v r="$3" -v g="$4" 'BEGIN { exit !(o / r > g) }' && missed+=("$1")
  return 0
}

file=$work/catalogue-100mb.xml
size_mib=$(awk -v b="$(stat -c %s "$file")" 'BEGIN { printf "%.1f", b / 1048576 }')
xmllint --noout "$file"; cp "$file" "$work/copy.xml" # warm the file cache
open_times=(); lint_times=(); save_times=(); cp_times=(); page_times=(); chromium_times=()
table_times=(); chromium_table_times=(); chromium_table_peaks=()
for ((i = 0; i < runs; ++i)); do
  "$bench" --op=open "$file" >"$work/open.txt" 2>/dev/null
  open_times+=("$(value open_ms "$work/open.txt")")
  lint_times+=("$(wall_ms xmllint --noout "$file")")
  "$bench" --op=save "$file" "$work/saved.xml" >"$work/save.txt" 2>/dev/null
  save_times+=("$(value save_ms "$work/save.txt")")
  cp_times+=("$(wall_ms cp "$file" "$work/copy.xml")")
  "$bench" --op=page "$work/page-10mb.html" >"$work/page.txt" 2>/dev/null
  page_times+=("$(value page_ms "$work/page.txt")")
  chromium_times+=("$(wall_ms chromium --headless --no-sandbox --disable-gpu --dump-dom "file://$work/page-10mb.html")")
  "$bench" --op=page "$work/table-5mb.html" >"$work/table.txt" 2>/dev/null
  table_times+=("$(value page_ms "$work/table.txt")")
  chromium_table_times+=("$(wall_ms sample_largest_rss "$work/chromium-peak.txt" \
    chromium --headless --no-sandbox --disable-gpu --dump-dom "file://$work/table-5mb.html")")
  chromium_table_peaks+=("$(cat "$work/chromium-peak.txt")")
done
open_ms=$(printf '%s\n' "${open_times[@]}" | median)
lint_ms=$(printf '%s\n' "${lint_times[@]}" | median)
save_ms=$(printf '%s\n' "${save_times[@]}" | median)
cp_ms=$(printf '%s\n' "${cp_times[@]}" | median)
encode_ms=$(value encode_only_ms "$work/save.txt")
page_ms=$(printf '%s\n' "${page_times[@]}" | median)
chromium_ms=$(printf '%s\n' "${chromium_times[@]}" | median)
table_ms=$(printf '%s\n' "${table_times[@]}" | median)
chromium_table_ms=$(printf '%s\n' "${chromium_table_times[@]}" | median)
chromium_table_peak_kib=$(printf '%s\n' "${chromium_table_peaks[@]}" | median)

echo
echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo); load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Runs: $runs, medians; times in ms"
printf '%-44s %10s %10s %6s  %s\n' "operation" "ours" "reference" "ratio" "goal"
check "open ${size_mib} MiB, F2 road (vs xmllint --noout)" "$open_ms" "$lint_ms" 2
check "save (vs cp + encoding $encode_ms ms)" "$save_ms" "$(awk -v a="$cp_ms" -v b="$encode_ms" 'BEGIN { print a + b }')" 2
check "WriteDocumentText 10 MB (vs chromium --dump-dom)" "$page_ms" "$chromium_ms" 1.5
awk -v o="$table_ms" -v r="$chromium_table_ms" 'BEGIN {
  printf "%-44s %10.1f %10.1f %6.2f  (for the record: the engine lays the table out)\n", "WriteDocumentText 5 MB table (vs chromium --dump-dom)", o, r, o / r }'
echo
t=$work/table.txt
printf 'table, last run (ms from the start of the load): bytes arrived %s, parsed %s, load event over %s, first frame %s, complete %s\n' \
  "$(value page_bytes_arrived_ms "$t")" "$(value page_parsed_ms "$t")" "$(value page_loaded_ms "$t")" \
  "$(value page_first_frame_ms "$t")" "$(value page_ms "$t")"
printf 'table, what Alt+F8 takes afterwards: source %s ms, visible text %s ms\n' \
  "$(value source_ms "$t")" "$(value page_text_ms "$t")"
awk -v r="$(value renderer_rss_mib "$t")" -v p="$(value renderer_peak_rss_mib "$t")" -v c="$chromium_table_peak_kib" \
  -v a="$(value tree_pss_with_page_mib "$t")" 'BEGIN {
  printf "table, memory: our renderer %.0f MiB (peak %.0f MiB), chromium'"'"'s largest process at its peak %.0f MiB; all our processes %.0f MiB PSS\n", r, p, c / 1024, a }'
echo
peak=$(value peak_rss_mib "$work/open.txt")
before=$(value rss_before_open_mib "$work/open.txt")
awk -v p="$peak" -v b="$before" -v s="$size_mib" 'BEGIN {
  printf "open: peak RSS %.0f MiB (window before the open %.0f MiB), %.2fx the file; goal <= 4x\n", p, b, p / s }'
awk -v p="$peak" -v s="$size_mib" 'BEGIN { exit !(p / s > 4) }' && missed+=("open: peak memory")
awk -v d="$(value peak_rss_during_save_mib "$work/save.txt")" -v b="$(value rss_before_save_mib "$work/save.txt")" 'BEGIN {
  printf "save: RSS grows by %.1f MiB while writing (no second copy of the text)\n", d - b }'
printf 'typing (median ms per key): end %s, middle %s, start %s of the opened file; %s in a small text\n' \
  "$(value typing_end_ms "$work/open.txt")" "$(value typing_middle_ms "$work/open.txt")" \
  "$(value typing_start_ms "$work/open.txt")" "$(value typing_small_ms "$work/open.txt")"
rest=$(value tree_pss_at_rest_mib "$work/page.txt")
printf 'memory, all processes (PSS): %s MiB at rest (goal <= 100), %s MiB once a page is shown\n' \
  "$rest" "$(value tree_pss_with_page_mib "$work/page.txt")"
awk -v r="$rest" 'BEGIN { exit !(r > 100) }' && missed+=("memory at rest")
echo
if [ ${#missed[@]} -eq 0 ]; then echo "All goals met."; else printf 'Goals missed:\n'; printf '  %s\n' "${missed[@]}"; fi
