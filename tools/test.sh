#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
#
#   tools/test.sh [build type]
#
# The build type (the argument, else HALVORN_BUILD_TYPE, else Debug) is a
# CMake one. Debug builds under AddressSanitizer and UndefinedBehaviorSanitizer;
# RelWithDebInfo and Release build optimised without sanitizers, with the
# benchmarks. Each type builds in its own folder, build-test-<type>, unless
# HALVORN_TEST_BUILD names one. Warnings are errors in every type. The
# sanitizer build also runs the threaded tests under ThreadSanitizer, so running
# both types (.ci/run) runs that pass once. HALVORN_JOBS caps the parallel
# compiles and tests (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
build_type=${1:-${HALVORN_BUILD_TYPE:-Debug}}
case "$build_type" in
  Debug) sanitize=ON ;;
  RelWithDebInfo | Release) sanitize=OFF ;;
  *)
    echo "tools/test.sh: unknown build type '$build_type' (Debug, RelWithDebInfo or Release)" >&2
    exit 2
    ;;
esac
# The benchmarks time nothing worth knowing under the sanitizers, so only the
# optimised builds compile them.
bench=$([ "$sanitize" = ON ] && echo OFF || echo ON)

./tools/install-deps.sh
source tools/compile-cache.sh
# Line tables are all a failing test's backtrace needs, and compile a fifth
# to a third faster than full debug information.
line_tables=(-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
build=${HALVORN_TEST_BUILD:-build-test-${build_type,,}}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DHALVORN_SANITIZE="$sanitize" \
  -DHALVORN_WERROR=ON -DHALVORN_BENCH="$bench" "${line_tables[@]}"
jobs=${HALVORN_JOBS:-$(nproc)}
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$build" --output-on-failure -j "$jobs"
[ "$sanitize" = ON ] || exit 0

# The threaded tests once more under ThreadSanitizer, in a tree of their own
# that builds only what they need: the sound's mixing and device threads and
# the game's walks of its sounds against them, the message server's request
# threads, and the save memory freed on the writer.
tsan=${HALVORN_TSAN_BUILD:-build-tsan}
tsan_tests=(sound/test_sound net/test_net game/test_motd game/sound/test_game_sound game/interface/sound/test_sound_channels
  tosser/test_tosser)
cmake -S . -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVORN_SANITIZE_THREAD=ON -DHALVORN_WERROR=ON \
  -DHALVORN_BENCH=OFF "${line_tables[@]}"
cmake --build "$tsan" -j "$jobs" --target "${tsan_tests[@]##*/}"
for test in "${tsan_tests[@]}"; do
  TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} "$tsan/tests/$test"
done
