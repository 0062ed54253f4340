#!/bin/sh
# Installs the Debian packages zandor needs, when they are missing. Run as
# root or with sudo available.
#   scripts/install-deps.sh          what building and running the programs needs (scripts/run.sh)
#   scripts/install-deps.sh --test   that and what the tests, the sanitizer
#                                    build, the package check and the Windows
#                                    build need (scripts/test.sh)
set -e

# The programs: the compiler and build tools, Qt 6 for the window, libxcb
# (the window asks the X server whether its window still exists),
# libieee1284 for the parallel port, libftdi1 for the USB adapter and
# nlohmann-json for zandor-cli --json.
PROGRAM_PACKAGES="build-essential cmake ninja-build pkg-config qt6-base-dev libxcb1-dev
libieee1284-3-dev libftdi1-dev nlohmann-json3-dev"

# The tests: GoogleTest; as31, sdcc and srecord as independent references;
# sigrok-cli reads the simulated board's value-change dump; an X server
# without a screen and xdotool for the window tests; bash-completion for the
# completion test. clang builds the sanitizer build and the fuzzers
# (libclang-rt-14-dev holds its sanitizer runtimes). The package check:
# dpkg-dev, lintian, desktop-file-utils, appstream, man-db. The Windows
# build and its tests: mingw-w64 and Wine; nsis makes the setup program.
TEST_PACKAGES="libgtest-dev googletest as31 sdcc srecord sigrok-cli xvfb xauth xdotool bash-completion
clang libclang-rt-14-dev libfuzzer-14-dev
dpkg-dev lintian desktop-file-utils appstream man-db
mingw-w64 g++-mingw-w64-x86-64-posix wine64 wine nsis"

case "$1" in
"") PACKAGES="$PROGRAM_PACKAGES" ;;
--test) PACKAGES="$PROGRAM_PACKAGES $TEST_PACKAGES" ;;
*)
    echo "usage: scripts/install-deps.sh [--test]" >&2
    exit 2
    ;;
esac

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
