#!/usr/bin/env bash
# Times the XML commands in the real window (offscreen) from the key press to the message, and
# for Transform and the documentation to the page shown, next to the reference tools on the
# same files, and prints the figures, the ratios and the goals:
#   F7 on 10 MB in the XML editor                 vs  xmllint --noout                  <= 1.5x
#   Ctrl+F7 with a 10 MB instance                 vs  xmllint --noout --schema         <= 1.3x
#   F6 on 10 MB, formatted text in the editor     vs  xmllint --format                 <= 2x
#   F8 of a DocBook book with docbook.xsl         vs  xsltproc                         <= 1.2x
#   Ctrl+F8 on the largest schema of the tests    vs  xsltproc with our stylesheet     <= 1.3x
#
#   bench/xmlcommands.sh [--build-dir DIR] [--runs N] [--no-build]
#
# Needs xmllint (libxml2-utils), xsltproc and GNU time; the F8 row also the DocBook stylesheets
# (Debian package docbook-xsl), and is left out with a note without them.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${VARERAD_BUILD_DIR:-$root/build}
runs=5
build=1
# shellcheck source=bench/common.sh
source "$root/bench/common.sh"
parse_standard_options "$@"
require_reference_tools
require_positive_numbers "$runs"
if ! command -v xsltproc >/dev/null 2>&1; then
  echo "xsltproc is missing: install the Debian package 'xsltproc'." >&2
  exit 2
fi
build_program "$build" varerad varerad_bench xmlcommands_bench

export QT_QPA_PLATFORM=offscreen
# The engine refuses the root account with its sandbox on; only benchmarks and tests set this.
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-first-run --disable-background-networking"
work=$(mktemp -d "${TMPDIR:-/tmp}/varerad-xmlcommands.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config

bench=$build_dir/bin/xmlcommands_bench
megabyte=$((1024 * 1024))
"$build_dir/bin/varerad_bench" --generate=catalogue $((10 * megabyte)) "$work/catalogue.xml"
"$build_dir/bin/varerad_bench" --generate=schema "$work/catalogue.xsd"
"$bench" --generate-book $((2 * megabyte)) "$work/book.xml"
largest_schema=$(ls -S "$root"/tests/fixtures/schemas/*.xsd | head -1)
docbook=/usr/share/xml/docbook/stylesheet/docbook-xsl/html/docbook.xsl

missed=()
# row LABEL GOAL COLUMN COMMAND FILE... -- REFERENCE...: runs the reference and our command
# $runs times each and prints the medians. COLUMN 1 is our time to the message, 2 to the page.
row() {
  local label=$1 goal=$2 column=$3 command=$4; shift 4
  local files=() times=() ours_ms reference_ms
  while [ "$1" != -- ]; do files+=("$1"); shift; done
  shift
  "$@" >/dev/null 2>&1 || true # warms the file cache
  for ((i = 0; i < runs; ++i)); do times+=("$(wall_ms "$@")"); done
  reference_ms=$(printf '%s\n' "${times[@]}" | median)
  if ! "$bench" --command="$command" --runs "$runs" "${files[@]}" >"$work/ours.txt" 2>"$work/ours.err"; then
    printf '%-48s failed: %s\n' "$label" "$(head -3 "$work/ours.err")"
    missed+=("$label (failed)")
    return 0
  fi
  ours_ms=$(awk -v c="$column" '{ print $c }' "$work/ours.txt" | median)
  awk -v l="$label" -v o="$ours_ms" -v r="$reference_ms" -v g="$goal" 'BEGIN {
    printf "%-48s %9.0f %9.0f %6.2f  <= %-4s %s\n", l, o, r, o / r, g, (o / r <= g ? "met" : "MISSED") }'
  awk -v o="$ours_ms" -v r="$reference_ms" -v g="$goal" 'BEGIN { exit !(o / r > g) }' && missed+=("$label")
  return 0
}

describe_machine
echo "Runs: $runs, medians; times in ms, ours from the command's start"
printf '%-48s %9s %9s %6s  %s\n' "command" "ours" "reference" "ratio" "goal"
row "F7, 10 MB (vs xmllint --noout)" 1.5 1 validate "$work/catalogue.xml" -- \
  xmllint --noout "$work/catalogue.xml"
row "Ctrl+F7, 10 MB (vs xmllint --schema)" 1.3 1 validate-schema "$work/catalogue.xml" "$work/catalogue.xsd" -- \
  xmllint --noout --schema "$work/catalogue.xsd" "$work/catalogue.xml"
row "F6, 10 MB (vs xmllint --format)" 2 1 format "$work/catalogue.xml" -- \
  xmllint --format -o "$work/formatted.xml" "$work/catalogue.xml"
if [ -f "$docbook" ]; then
  row "F8, DocBook book, page shown (vs xsltproc)" 1.2 2 transform "$work/book.xml" "$docbook" -- \
    xsltproc --nonet --novalid -o "$work/book.html" "$docbook" "$work/book.xml"
else
  printf '%-48s left out: %s is missing (Debian package docbook-xsl)\n' "F8, DocBook book" "$docbook"
fi
row "Ctrl+F8, $(basename "$largest_schema"), page shown (vs xsltproc)" 1.3 2 documentation "$largest_schema" -- \
  xsltproc --nonet -o "$work/schema.html" "$root/resources/documentation.xsl" "$largest_schema"
echo
if [ ${#missed[@]} -eq 0 ]; then echo "All goals met."; else printf 'Goals missed:\n'; printf '  %s\n' "${missed[@]}"; fi
