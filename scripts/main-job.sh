#!/usr/bin/env bash
# The main job: the estimating program Tallyra nests the bundled sample, a garment
# marker made from the public "trousers" strip-packing instance, and the saved
# marker is read back, checked, summarised and drawn.
#
#   scripts/main-job.sh [BUILD_FOLDER [OUTPUT_FOLDER]]
#
# BUILD_FOLDER defaults to build/release, OUTPUT_FOLDER to build/main-job.
# KIV_MAIN_JOB_SECONDS sets the time limit in processor seconds (default 20).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$top/build/release}")
out=$(realpath -m "${2:-$top/build/main-job}")
seconds=${KIV_MAIN_JOB_SECONDS:-20}
sample="$top/bench/nesting/instances/trousers.json"

fail() {
  echo "main job failed: $*" >&2
  exit 1
}

[[ "$seconds" =~ ^[0-9]+([.][0-9]+)?$ ]] && awk -v s="$seconds" 'BEGIN { exit !(s > 0) }' \
  || fail "KIV_MAIN_JOB_SECONDS must be a positive number of seconds, not \"$seconds\""
tallyra="$build/estimator/tallyra/Tallyra"
converter="$build/bench/tallyra/tallyrabench"
report="$build/bench/tallyra/tallyrareport"
for program in "$tallyra" "$converter" "$report"; do
  [ -x "$program" ] || fail "$program is missing; build first (scripts/build.sh)"
done
[ -r "$sample" ] || fail "the sample $sample is missing"

# Tallyra chooses its platform itself: the display the environment names, or
# offscreen without one (a server, CI) or when nothing answers there. The converter
# and the report show nothing: unless a platform is chosen they run offscreen.
helpers=${QT_QPA_PLATFORM:-offscreen}

# Every run starts again from the instance: the program saves its result over the
# marker it was given, so the marker as it waited is kept aside for the check.
mkdir -p "$out/waiting" || fail "cannot create $out"
logs="$out/logs"
mkdir -p "$logs" || fail "cannot create $logs"
files=$(QT_QPA_PLATFORM=$helpers "$converter" --convert "$sample" --out "$out" --type 1 --time "$seconds" 2>"$logs/convert.txt") \
  || { cat "$logs/convert.txt" >&2; fail "the sample could not be turned into a marker and a job"; }
marker=$(sed -n 1p <<<"$files")
job=$(sed -n 2p <<<"$files")
waiting="$out/waiting/$(basename "$marker")"
cp "$marker" "$waiting" || fail "cannot keep a copy of $marker"

start=$(date +%s.%N)
"$tallyra" "$job" en 2>"$logs/tallyra.txt" || { cat "$logs/tallyra.txt" >&2; fail "Tallyra ended with an error"; }
end=$(date +%s.%N)

# Tallyra reports a job it could not run on standard error and leaves the marker as
# it was: the check below then finds nothing placed and shows that line.
QT_QPA_PLATFORM=$helpers "$report" --job "$job" --before "$waiting" --marker "$marker" \
  --seconds "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')" 2>"$logs/report.txt" \
  || { cat "$logs/tallyra.txt" "$logs/report.txt" >&2; fail "the saved marker $marker did not pass its check"; }
