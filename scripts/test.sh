#!/usr/bin/env bash
# Installs what the build needs and runs every test twice: built with AddressSanitizer
# and UndefinedBehaviorSanitizer in build/test, then against the libraries as users
# get them, with the release flags and no sanitizers, in build/test-release. A result
# that depends on memory layout or on the optimiser shows in the second run only.
# Extra arguments go to both ctest runs (for example -R KivCoreCore).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"

export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1

sanitized="$top/build/test"
cmake -S "$top" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=ON -DKIV_BUILD_TESTS=ON
cmake --build "$sanitized" --parallel "$(nproc)"

# The tests' own sources compile unoptimised here too, and the header checks, which
# the first build has made, are not made again: the libraries are what this run is for.
optimised="$top/build/test-release"
cmake -S "$top" -B "$optimised" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_BUILD_TESTS=ON \
  -DKIV_TESTS_UNOPTIMISED=ON -DKIV_HEADER_CHECKS=OFF
cmake --build "$optimised" --parallel "$(nproc)"

status=0
for build in "$sanitized" "$optimised"; do
  echo "Tests of $build"
  ctest --test-dir "$build" --output-on-failure --timeout 600 -j"$(nproc)" "$@" || status=$?
done
exit $status
