#!/bin/sh
# Installs the Debian packages zandor needs to build, test and run, when they
# are missing. Run as root or with sudo available. clang builds the sanitizer
# build and the fuzzers (libclang-rt-14-dev holds its sanitizer runtimes).
set -e
PACKAGES="build-essential cmake ninja-build pkg-config qt6-base-dev libieee1284-3-dev libgtest-dev googletest
as31 sdcc srecord xvfb xauth dpkg-dev lintian desktop-file-utils appstream man-db bash-completion clang libclang-rt-14-dev libfuzzer-14-dev
nlohmann-json3-dev libftdi1-dev libxcb1-dev xdotool
mingw-w64 g++-mingw-w64-x86-64-posix wine64 wine"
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
