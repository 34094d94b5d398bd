#!/usr/bin/env bash
# Times VareRAD's engine services next to xmllint on the same generated files and prints
# both times, their ratio and peak memory. Every figure is the median of several runs of a
# whole process (start, read, parse, output), ours and xmllint's taken in turn.
#
#   bench/run.sh [--build-dir DIR] [--runs N] [--no-build] [--micro] [--gigabyte] [--keep]
#
#   --build-dir DIR  build folder holding bin/varerad and bin/varerad_bench (default: build,
#                    or $VARERAD_BUILD_DIR)
#   --runs N         timed runs per command after one warm-up run (default 9)
#   --no-build       do not build the two targets first
#   --micro          afterwards run the in-process benchmarks (Google Benchmark)
#   --gigabyte       also check /v on a generated 1 GB file once: its peak memory must stay
#                    that of the 100 MB file (needs 1 GB of free space in TMPDIR)
#   --keep           keep the folder with the generated inputs and print its name
#
# Needs xmllint (package libxml2-utils) and GNU time at /usr/bin/time (package time); the
# RELAX NG row needs DocBook 5's schema (package docbook5-xml).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${VARERAD_BUILD_DIR:-$root/build}
runs=9
build=1
micro=0
gigabyte=0
keep=0

while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    --micro) micro=1; shift ;;
    --gigabyte) gigabyte=1; shift ;;
    --keep) keep=1; shift ;;
    -h|--help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    *) echo "unknown option: $1 (see --help)" >&2; exit 2 ;;
  esac
done

# shellcheck source=bench/common.sh
source "$root/bench/common.sh"
require_reference_tools
build_program "$build" varerad varerad_bench
bench=$build_dir/bin/varerad_bench
if [ ! -x "$bench" ]; then
  echo "$bench is missing: build the project first (see docs/benchmarks.md)." >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/varerad-bench.XXXXXX")
if [ "$keep" -eq 1 ]; then
  trap 'echo "inputs kept in $work"' EXIT
else
  trap 'rm -rf "$work"' EXIT
fi

megabyte=$((1024 * 1024))
echo "Generating inputs in $work ..."
"$bench" --generate=catalogue $((100 * megabyte)) "$work/catalogue-100mb.xml"
"$bench" --generate=catalogue $((25 * megabyte)) "$work/catalogue-25mb.xml"
"$bench" --generate=catalogue $((10 * megabyte)) "$work/catalogue-10mb.xml"
"$bench" --generate=schema "$work/catalogue.xsd"
"$bench" --generate=catalogue-violations $((10 * megabyte)) 10000 "$work/violations-10mb.xml"
"$bench" --generate=docbook $((5 * megabyte)) "$work/docbook-book.xml"
docbook_rng=/usr/share/xml/docbook/schema/rng/5.0/docbook.rng

# Runs the command once; sets last_ms (wall time, in microseconds), last_cpu (user and system
# time, in milliseconds) and last_kb (peak resident set size).
run_once() {
  local start end
  start=$(date +%s%N)
  if ! /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt"; then
    echo "failed: $*" >&2
    cat "$work/stderr.txt" >&2
    exit 1
  fi
  end=$(date +%s%N)
  last_ms=$(( (end - start) / 1000 ))
  last_kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
  last_cpu=$(awk -F': ' '/User time/ { u = $2 } /System time/ { s = $2 } END { printf "%d", (u + s) * 1000 }' "$work/time.txt")
}

results=()
missed=()

# compare LABEL GOAL OURS_ARRAY REFERENCE_ARRAY: one warm-up run each, then RUNS runs taken in turn.
compare() {
  local label=$1 goal=$2
  local -n ours_command=$3 reference_command=$4
  local ours_times=() ours_rss=() ours_cpu=() reference_times=() reference_rss=() reference_cpu=() i
  run_once "${ours_command[@]}"
  run_once "${reference_command[@]}"
  for ((i = 0; i < runs; ++i)); do
    run_once "${ours_command[@]}"; ours_times+=("$last_ms"); ours_rss+=("$last_kb"); ours_cpu+=("$last_cpu")
    run_once "${reference_command[@]}"; reference_times+=("$last_ms"); reference_rss+=("$last_kb"); reference_cpu+=("$last_cpu")
  done
  local ours_us reference_us ours_kb reference_kb ours_ms reference_ms
  ours_us=$(printf '%s\n' "${ours_times[@]}" | median)
  reference_us=$(printf '%s\n' "${reference_times[@]}" | median)
  ours_kb=$(printf '%s\n' "${ours_rss[@]}" | median)
  reference_kb=$(printf '%s\n' "${reference_rss[@]}" | median)
  ours_ms=$(printf '%s\n' "${ours_cpu[@]}" | median)
  reference_ms=$(printf '%s\n' "${reference_cpu[@]}" | median)
  local row
  row=$(awk -v l="$label" -v o="$ours_us" -v r="$reference_us" -v ok="$ours_kb" -v rk="$reference_kb" -v g="$goal" \
            -v oc="$ours_ms" -v rc="$reference_ms" 'BEGIN {
    ratio = o / r
    printf "%-40s %9.3f %9.3f %7.2f   <= %-5.2f %-7s %9.1f %9.1f %9.3f %9.3f %7.2f\n", l, o / 1e6, r / 1e6, ratio, g,
           (ratio <= g ? "met" : "MISSED"), ok / 1024, rk / 1024, oc / 1e3, rc / 1e3, (rc > 0 ? oc / rc : 0) }')
  results+=("$row")
  [[ $row == *MISSED* ]] && missed+=("$label: time ratio above $goal")
  last_ours_kb=$ours_kb
  printf '%s\n' "$row"
}

echo
echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)"
echo "Reference: $(xmllint --version 2>&1 | head -n 1)"
echo "Runs: $runs per command after one warm-up; medians; times in seconds, peak RSS in MiB"
echo
echo "CPU: user and system time of the process, a check on the wall times when other work loads the machine"
echo
printf '%-40s %9s %9s %7s   %-8s %-7s %9s %9s %9s %9s %7s\n' "Operation" "ours" "xmllint" "ratio" "goal" "" "ours RSS" "ref RSS" \
  "ours CPU" "ref CPU" "ratio"

# shellcheck disable=SC2034 # the arrays are passed to compare by name
{
  check_100=("$varerad" /v "$work/catalogue-100mb.xml" "$work/log.txt")
  stream_100=(xmllint --noout --stream "$work/catalogue-100mb.xml")
  check_25=("$varerad" /v "$work/catalogue-25mb.xml" "$work/log.txt")
  stream_25=(xmllint --noout --stream "$work/catalogue-25mb.xml")
  validate_text=("$bench" --op=validate-text "$work/catalogue-10mb.xml")
  lint_text=(xmllint --noout "$work/catalogue-10mb.xml")
  validate_schema=("$bench" --op=validate-schema "$work/catalogue-10mb.xml" "$work/catalogue.xsd")
  lint_schema=(xmllint --noout --schema "$work/catalogue.xsd" "$work/catalogue-10mb.xml")
  format_layout=("$bench" --op=format "$work/catalogue-10mb.xml" "$work/formatted-ours.xml")
  format_command=("$bench" --op=format-command "$work/catalogue-10mb.xml" "$work/formatted-command.xml")
  save_binding=("$bench" --op=save "$work/catalogue-10mb.xml" "$work/saved-ours.xml")
  lint_format=(xmllint --format -o "$work/formatted-xmllint.xml" "$work/catalogue-10mb.xml")
  problem_list=("$bench" --op=problem-list "$work/violations-10mb.xml" "$work/catalogue.xsd")
  # xmllint says "fails to validate" with exit code 3; every violation goes to its standard error.
  lint_violations=(bash -c '"$@"; test $? -eq 3' - xmllint --noout --schema "$work/catalogue.xsd" "$work/violations-10mb.xml")
  xpath_100=("$bench" --op=xpath "$work/catalogue-100mb.xml" '//*[@id]')
  lint_xpath_100=(xmllint --xpath '//*[@id]' "$work/catalogue-100mb.xml")
  relaxng_book=("$bench" --op=problem-list "$work/docbook-book.xml" "$docbook_rng")
  lint_relaxng=(xmllint --noout --relaxng "$docbook_rng" "$work/docbook-book.xml")
}

compare "/v well-formed, 100 MB (vs --stream)" 0.80 check_100 stream_100
rss_100=$last_ours_kb
compare "/v well-formed, 25 MB (vs --stream)" 1.10 check_25 stream_25
rss_25=$last_ours_kb
compare "ValidateXmlText, 10 MB" 1.30 validate_text lint_text
compare "ValidateXmlAgainstSchema, 10 MB" 1.20 validate_schema lint_schema
compare "Problem list, 10 MB, 10 000 violations" 1.50 problem_list lint_violations
if [ -r "$docbook_rng" ]; then
  compare "RELAX NG, DocBook 5 book, 5 MB" 1.30 relaxng_book lint_relaxng
else
  echo "RELAX NG row skipped: $docbook_rng is missing (package docbook5-xml)"
fi
compare "XPath //*[@id], 100 MB (vs --xpath)" 1.50 xpath_100 lint_xpath_100
compare "Format (F6) layout, 10 MB (vs --format)" 1.00 format_layout lint_format
compare "Format (F6) command, 10 MB (vs --format)" 2.00 format_command lint_format
compare "TXMLDocument save, 10 MB (vs --format)" 1.10 save_binding lint_format

echo
awk -v a="$rss_100" -v b="$rss_25" 'BEGIN {
  printf "/v peak RSS: %.1f MiB at 100 MB, %.1f MiB at 25 MB (goal <= 64 MiB, no growth with size)\n", a / 1024, b / 1024 }'
if [ "$rss_100" -gt $((64 * 1024)) ]; then
  missed+=("/v peak RSS above 64 MiB")
fi
# A streaming check holds the same buffers whatever the size; allow 2 MiB of noise.
if [ "$rss_100" -gt $((rss_25 + 2048)) ]; then
  missed+=("/v peak RSS grows with the file size")
fi
if [ "$gigabyte" -eq 1 ]; then
  "$bench" --generate=catalogue $((1024 * megabyte)) "$work/catalogue-1gb.xml"
  run_once "$varerad" /v "$work/catalogue-1gb.xml" "$work/log.txt"
  rm -f "$work/catalogue-1gb.xml"
  awk -v t="$last_ms" -v k="$last_kb" 'BEGIN { printf "/v 1 GB: %.3f s, peak RSS %.1f MiB\n", t / 1e6, k / 1024 }'
  if [ "$last_kb" -gt $((rss_100 + 2048)) ]; then
    missed+=("/v peak RSS of the 1 GB file above that of the 100 MB file")
  fi
fi

echo
if [ ${#missed[@]} -eq 0 ]; then
  echo "All goals met."
else
  echo "Goals missed:"
  printf '  %s\n' "${missed[@]}"
fi

if [ "$micro" -eq 1 ]; then
  echo
  echo "In-process benchmarks:"
  "$bench" --benchmark_counters_tabular=true
fi
