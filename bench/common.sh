# Shared by the benchmark scripts: sourced, not run. Expects $root (the source folder) and
# $build_dir to be set.

# parse_standard_options ARGS...: the options every timing script takes, into $build_dir, $runs
# and $build (set their defaults first); --help prints the script's head comment.
parse_standard_options() {
  while [ $# -gt 0 ]; do
    case "$1" in
      --build-dir) build_dir=$2; shift 2 ;;
      --runs) runs=$2; shift 2 ;;
      --no-build) build=0; shift ;;
      -h|--help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
      *) echo "unknown option: $1 (see --help)" >&2; exit 2 ;;
    esac
  done
}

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

# wall_ms COMMAND...: runs the command with its output discarded and prints its wall time in ms.
wall_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}

# One line naming the machine and the build, for the head of a report.
describe_machine() {
  echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)"
  echo "Program: $varerad ($(awk -F= '/^CMAKE_BUILD_TYPE:/ { print $2 }' "$build_dir/CMakeCache.txt" 2>/dev/null || true) build)"
}
