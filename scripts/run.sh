#!/bin/sh
# Installs what is missing, builds, and opens the zandor window (on the
# simulated board when no parallel port can be opened). Extra arguments go to
# the program, e.g. scripts/run.sh --port sim:chip=AT89C4051
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
exec build/bin/zandor "$@"
