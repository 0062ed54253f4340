#!/bin/sh
# Installs what the programs need that is missing (not the test packages:
# scripts/test.sh adds those), builds the programs alone (no tests, no
# benchmarks) and opens the zandor window (on the simulated board when no
# parallel port can be opened). Extra arguments go to the program, e.g.
#   scripts/run.sh --port sim:chip=AT89C4051
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Ninja for a new build folder; one made earlier keeps its generator.
generator=""
[ -f build/CMakeCache.txt ] || generator="-G Ninja"
# shellcheck disable=SC2086
cmake $generator -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DZANDOR_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec build/bin/zandor "$@"
