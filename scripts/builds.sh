# The two test builds, configured the same way wherever they are made
# (scripts/test.sh, scripts/test-under-load.sh), and the environment their
# tests run in: sourced, not run. Both use Ninja, which starts the next
# compile as soon as one ends, without make's per-folder passes.
#
# configure_normal DIR [CMAKE ARGS]: gcc, the shipped optimisation with line
# tables only (-g1), what a failure's backtrace needs, at about a fifth less
# compile time than full debug information. Each file of the programs is
# compiled on its own, as a user's build does.
configure_normal() {
    dir="$1"
    shift
    cmake -G Ninja -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" "$@"
}

# configure_sanitizer DIR [CMAKE ARGS]: clang, which compiles the
# instrumented code in about two thirds of gcc's time, and whose build then
# carries the fuzzers too (no build of their own). The code under test at
# -O1 runs the instrumented suite in about half the processor time of -O0
# (the tests themselves stay at -O0); the benchmarks are left to the normal
# build. The files of each library are compiled in batches (CMake's unity
# build): the instrumented headers are then read and made once a batch, 40 %
# less processor time for the build. The normal build compiles them one by
# one, so a file that lacks an include of its own still fails there.
configure_sanitizer() {
    dir="$1"
    shift
    cmake -G Ninja -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
        -DZANDOR_SANITIZE=ON -DZANDOR_BUILD_BENCH=OFF -DCMAKE_UNITY_BUILD=ON "$@"
}

# How many tests run side by side: twice as many as there are processors.
# Many tests wait for the programs they start (the window's half-second
# clock measurement, Wine, a process's start-up), and the suite holds on a
# loaded machine (scripts/test-under-load.sh runs it so, with as many).
TEST_PLACES=$((2 * $(nproc)))

# The sanitizers' settings for the tests: leaks are not errors (Qt keeps
# some until exit), and an allocation's or a release's call stack in a
# report is 5 frames deep with a 16 MB quarantine of freed memory instead of
# 30 frames and 256 MB. The stack of the faulty access itself stays whole.
# A fifth less processor time for the instrumented window programs, which
# allocate much (Qt's text layout).
ASAN_OPTIONS="detect_leaks=0:malloc_context_size=5:quarantine_size_mb=16"
UBSAN_OPTIONS="print_stacktrace=1"
export ASAN_OPTIONS UBSAN_OPTIONS
