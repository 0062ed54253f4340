#!/bin/sh
# Builds zandor-cli.exe and d51.exe for 64-bit Windows with mingw-w64 (in
# build-win, or the folder given second) and runs them under Wine beside the
# Linux build (build, or the folder given first): every command on the
# simulated board, the USB adapter and the parallel port through stand-ins
# for their DLLs, d51.exe's listings, the safe file writer, file names beyond
# the code page and Ctrl-C during a write. Wine gets a fresh prefix of its
# own in the Linux build folder and no display. The release zip (cpack -G
# ZIP) and the setup program (cpack -G NSIS) are made first: the tests run
# the zip's README.txt examples from the unpacked zip, and install, run and
# uninstall the setup program silently in a Wine prefix of their own.
#
#   scripts/test-windows.sh [--build-only | --tests-only] [LINUX_BUILD [WIN_BUILD]]
#
# --build-only stops after the Windows build; --tests-only takes it as made
# (scripts/test.sh builds it while the Linux tests run, and runs the tests
# under Wine beside the sanitizer tests).
set -e
cd "$(dirname "$0")/.."
part=all
case "$1" in
--build-only) part=build; shift ;;
--tests-only) part=tests; shift ;;
esac
JOBS="${JOBS:-$(nproc)}"
mkdir -p "${1:-build}" "${2:-build-win}"
LINUX_BUILD=$(cd "${1:-build}" && pwd)
WIN_BUILD=$(cd "${2:-build-win}" && pwd)

if [ "$part" != tests ]; then
    # A new folder gets Ninja; the files of each library are compiled in
    # batches (half the processor time of one by one): the Windows build
    # is a test of the sources, and the Linux build compiles every file on
    # its own.
    generator=""
    [ -f "$WIN_BUILD/CMakeCache.txt" ] || generator="-G Ninja"
    cmake $generator -S . -B "$WIN_BUILD" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON >/dev/null
    cmake --build "$WIN_BUILD" -j"$JOBS"
fi
[ "$part" = build ] && exit 0

# The release zip (the programs, the README for Windows, the licence and
# the sample program) and the setup program.
(cd "$WIN_BUILD" && rm -f zandor-*-win64.zip zandor-*-win64-setup.exe && cpack -G ZIP >/dev/null && cpack -G NSIS >/dev/null)
zip=$(ls "$WIN_BUILD"/zandor-*-win64.zip)
setup=$(ls "$WIN_BUILD"/zandor-*-win64-setup.exe)
listing=$(cmake -E tar tf "$zip")
for f in zandor-cli.exe d51.exe README.txt LICENSE.txt blink.hex blink.asm; do
    echo "$listing" | grep -q "/$f\$" || { echo "$zip lacks $f" >&2; exit 1; }
done

cmake -S . -B "$LINUX_BUILD" -DZANDOR_WINDOWS_BIN="$WIN_BUILD/bin" >/dev/null
cmake --build "$LINUX_BUILD" -j"$JOBS" --target test_wine
(cd "$LINUX_BUILD" && env -u DISPLAY ctest -L wine --output-on-failure -j4)

echo "$(basename "$zip"): $(echo "$listing" | wc -l) files, $(wc -c < "$zip") bytes;" \
    "$(basename "$setup"): $(wc -c < "$setup") bytes"
