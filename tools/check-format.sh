#!/usr/bin/env bash
# Fails, naming the lines, when a C++ file of our own differs from what
# clang-format makes of it under .clang-format. Run from anywhere:
#   tools/check-format.sh
set -euo pipefail

cd "$(dirname "$0")/.."

git ls-files -z -- 'engine/*.cpp' 'engine/*.h' 'editor/*.cpp' 'editor/*.h' \
                   'tests/*.cpp' 'tests/*.h' 'benchmarks/*.cpp' 'benchmarks/*.h' \
    | xargs -0 --no-run-if-empty clang-format --dry-run -Werror
