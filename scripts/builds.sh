# The two test builds, configured the same way wherever they are made
# (scripts/test.sh, scripts/test-under-load.sh): sourced, not run.
#
# configure_normal DIR: gcc, the shipped optimisation with line tables only
# (-g1), what a failure's backtrace needs, at about a fifth less compile time
# than full debug information.
configure_normal() {
    cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
}

# configure_sanitizer DIR: clang, which compiles the instrumented code in
# about two thirds of gcc's time, and whose build then carries the fuzzers
# too (no build of their own). The code under test at -O1 runs the
# instrumented suite in about half the processor time of -O0 (the tests
# themselves stay at -O0); the benchmarks are left to the normal build.
configure_sanitizer() {
    cmake -S . -B "$1" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
        -DZANDOR_SANITIZE=ON -DZANDOR_BUILD_BENCH=OFF
}
