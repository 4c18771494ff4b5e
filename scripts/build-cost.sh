#!/usr/bin/env bash
# What the test build costs, as a new user or a CI machine with an empty compiler
# cache sees it: configures the test configuration (Debug, sanitizers, tests) of a
# source tree into a fresh folder with the compiler cache disabled, builds it,
# runs every test and prints the CPU seconds (user + system, of every process the
# step started) of the build step and of the test run. CPU seconds rather than
# wall time, so that figures taken on a busy or a smaller machine still compare.
#
#   scripts/build-cost.sh [--source DIR] [--build DIR] [--jobs N] [cmake options ...]
#
# --source  the tree to measure (default: this one). To measure an older commit,
#           unpack it beside: git archive <commit> | tar -x -C /tmp/old
# --build   the folder to build in; it is emptied first (default: build/cost)
# --jobs    parallel build and test jobs (default: the number of processors); use
#           the same value for figures that are to be compared
# Further arguments go to CMake's configure step.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

source_dir="$top"
build_dir="$top/build/cost"
jobs=$(nproc)
configure_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --source) source_dir=$(cd "$2" && pwd); shift 2 ;;
    --build) build_dir="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    *) configure_args+=("$1"); shift ;;
  esac
done

"$top/scripts/install-deps.sh"

export CCACHE_DISABLE=1
rm -rf "$build_dir"
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
log="$build_dir/build-cost"

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=ON \
  -DKIV_BUILD_TESTS=ON "${configure_args[@]}" >"$log-configure.log"

# Bash's time counts the CPU of every process the command waited for, and the
# build tool waits for each compiler, linker and generator it starts.
TIMEFORMAT='%R %U %S'
status=0
{ time cmake --build "$build_dir" --parallel "$jobs" >"$log-build.log" 2>&1; } 2>"$log-build.time" || status=$?
if [ $status -ne 0 ]; then
  tail -n 30 "$log-build.log"
  echo "The build failed; its log is $log-build.log" >&2
  exit $status
fi
{ time ctest --test-dir "$build_dir" --timeout 600 -j"$jobs" --output-on-failure >"$log-test.log" 2>&1; } \
  2>"$log-test.time" || status=$?

report() {
  read -r wall user system <"$2"
  awk -v what="$1" -v w="$wall" -v u="$user" -v s="$system" 'BEGIN {
    printf "%-11s %8.1f CPU s (user %.1f, system %.1f), %.1f min wall\n", what, u + s, u, s, w / 60 }'
}
echo "Tree: $source_dir, $jobs jobs, compiler cache disabled"
report "build step:" "$log-build.time"
report "test run:" "$log-test.time"
grep -E 'tests passed|tests failed out of' "$log-test.log" || true
if [ $status -ne 0 ]; then
  echo "Tests failed; their log is $log-test.log" >&2
  exit $status
fi
