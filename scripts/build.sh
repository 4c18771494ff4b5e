#!/usr/bin/env bash
# Installs what the build needs, configures and builds everything (release build
# in build/release). Extra arguments go to CMake's configure step.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"

# ccache hits from any clone of the repository, wherever it lies.
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1

build="$top/build/release"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_BUILD_TESTS=OFF "$@"
cmake --build "$build" --parallel "$(nproc)"
