#!/usr/bin/env bash
# Sets up this machine, builds Dravelin with its tests and runs every test.
#   tools/test.sh              optimised build
#   tools/test.sh --sanitize   the same tests built with AddressSanitizer and
#                              UndefinedBehaviorSanitizer
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-tests"
options=(-DCMAKE_BUILD_TYPE=Release)

if [ "${1:-}" = "--sanitize" ]; then
    build="$root/build-sanitize"
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVELIN_SANITIZE=ON)
fi

"$root/tools/install-deps.sh"

cmake -S "$root" -B "$build" "${options[@]}"
cmake --build "$build" --parallel "$(nproc)"

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --parallel "$(nproc)"
