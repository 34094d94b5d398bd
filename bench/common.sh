# Shared by the benchmark scripts: sourced, not run. Expects $root (the source folder) and
# $build_dir to be set.

# Stops unless GNU time and xmllint, the reference tool, are installed.
require_reference_tools() {
  if ! [ -x /usr/bin/time ]; then
    echo "GNU time is missing: install the Debian package 'time' (apt-get install time)." >&2
    exit 2
  fi
  if ! command -v xmllint >/dev/null 2>&1; then
    echo "xmllint is missing: install the Debian package 'libxml2-utils'." >&2
    exit 2
  fi
}

# build_program BUILD TARGET...: builds the targets (configuring a Release build folder first if
# there is none) when BUILD is 1, then sets $varerad and stops unless the program is there.
build_program() {
  local build=$1; shift
  if [ "$build" -eq 1 ]; then
    if [ ! -f "$build_dir/CMakeCache.txt" ]; then
      cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    fi
    local target targets=()
    for target in "$@"; do targets+=(--target "$target"); done
    cmake --build "$build_dir" "${targets[@]}"
  fi
  varerad=$build_dir/bin/varerad
  if [ ! -x "$varerad" ]; then
    echo "no program at $varerad: build it first or name the build folder with --build-dir" >&2
    exit 2
  fi
}

# Stops unless every argument is a positive whole number.
require_positive_numbers() {
  local number
  for number in "$@"; do
    if ! [[ $number =~ ^[1-9][0-9]*$ ]]; then
      echo "a positive number is needed, not '$number' (see --help)" >&2
      exit 2
    fi
  done
}

# The median of the numbers on standard input, one per line.
median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# One line naming the machine and the build, for the head of a report.
describe_machine() {
  echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)"
  echo "Program: $varerad ($(awk -F= '/^CMAKE_BUILD_TYPE:/ { print $2 }' "$build_dir/CMakeCache.txt" 2>/dev/null || true) build)"
}
