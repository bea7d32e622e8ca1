#!/usr/bin/env bash
# Sets up this machine, builds Dravelin with its tests and runs every test.
#   tools/test.sh                    optimised build
#   tools/test.sh --sanitize         the same tests built with AddressSanitizer and
#                                    UndefinedBehaviorSanitizer
#   tools/test.sh --thread-sanitize  the engine tests and the test that runs the
#                                    audio thread and the window at once, built
#                                    with ThreadSanitizer
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-tests"
options=(-DCMAKE_BUILD_TYPE=Release)
threadTests=()

case "${1:-}" in
    --sanitize)
        build="$root/build-sanitize"
        options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVELIN_SANITIZE=ON)
        ;;
    --thread-sanitize)
        build="$root/build-tsan"
        options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVELIN_THREAD_SANITIZE=ON)
        threadTests=(EngineTests ConcurrentUseTests)
        ;;
esac

"$root/tools/install-deps.sh"

cmake -S "$root" -B "$build" "${options[@]}"

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

if [ ${#threadTests[@]} -gt 0 ]; then
    cmake --build "$build" --parallel "$(nproc)" --target "${threadTests[@]}"
    cd "$build"
    # One test a process, side by side: one after another, the engine's long
    # songs and straying hosts take most of half an hour under ThreadSanitizer.
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --no-tests=error --parallel "$(nproc)" -L engine
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --no-tests=error -R '^ConcurrentUse\.'
    exit 0
fi

cmake --build "$build" --parallel "$(nproc)"

cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --parallel "$(nproc)"
