#!/usr/bin/env bash
# Installs what the build needs, configures and builds everything (release build
# in build/release), then runs the main job: Tallyra on the bundled sample, its
# result in build/main-job. Extra arguments go to CMake's configure step;
# KIV_MAIN_JOB_SECONDS gives the job a longer time limit than its 20 s.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"

# ccache hits from any clone of the repository, wherever it lies.
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1

build="$top/build/release"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_BUILD_TESTS=OFF "$@"
cmake --build "$build" --parallel "$(nproc)"

# The main job: Tallyra on the bundled sample (see scripts/main-job.sh).
"$top/scripts/main-job.sh" "$build"
