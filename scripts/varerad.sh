#!/usr/bin/env bash
# Sets up a Debian machine for VareRAD, builds it and then runs it or its tests.
#   scripts/varerad.sh run [program arguments...]   build (Release) and start the program
#   scripts/varerad.sh test [ctest arguments...]    build (Release) and run every test
#   scripts/varerad.sh package                      build (Release) and make build/varerad_<version>_amd64.deb
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${VARERAD_BUILD_DIR:-$root/build}

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libqscintilla2-qt6-dev qt6-webengine-dev
  qt6-translations-l10n
  libxcb1-dev libxcb-xkb-dev
  fonts-liberation fonts-dejavu-core
  libxml2-dev libxslt1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libxml2-utils xsltproc time
  xml-core w3c-sgml-lib
  locales
  python3
  poppler-utils
  qt6-multimedia-dev qt6-svg-dev
  xdg-utils desktop-file-utils shared-mime-info
  xvfb xauth
)
# Only the tests need these: the package checks, and the DocBook 5 catalog entries that the
# stylesheet-read tests resolve a DocBook document type through.
test_packages=(
  lintian
  docbook5-xml
)

install_missing_packages() {
  local wanted=("${packages[@]}" "$@")
  if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "This set-up needs a Debian system (apt-get and dpkg were not found)." >&2
    echo "Install these packages by hand, then run CMake: ${wanted[*]}" >&2
    exit 2
  fi
  local missing=()
  for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build_dir"
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
  run)
    install_missing_packages
    configure_and_build
    exec "$build_dir/bin/varerad" "$@"
    ;;
  test)
    install_missing_packages "${test_packages[@]}"
    configure_and_build
    cd "$build_dir"
    exec ctest --output-on-failure --timeout 600 "$@"
    ;;
  package)
    install_missing_packages
    configure_and_build
    cd "$build_dir"
    cpack -G DEB
    ;;
  *)
    echo "usage: $0 run [program arguments...] | test [ctest arguments...] | package" >&2
    exit 2
    ;;
esac
