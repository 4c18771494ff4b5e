#!/usr/bin/env bash
# Compares two builds of nestbench instance by instance: the instructions that the
# engine's run executes (ParvexEngine::start, counted by callgrind) and whether the
# two builds place every piece identically (the digest column).
#
# usage: bench/nesting/compare.sh OLD_NESTBENCH NEW_NESTBENCH [OPTIONS] FILE|FOLDER...
#   OPTIONS are nestbench's (default --type 0 --time 0); for a search give a clock
#   step (--type 2 --time 1 --clock-step 10000), so that both builds do the same steps.
set -euo pipefail

if [ $# -lt 3 ]; then
    sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
ancien=$1
nouveau=$2
shift 2

options=()
fichiers=()
while [ $# -gt 0 ]; do
    case $1 in
    --*)
        options+=("$1" "$2")
        shift 2
        ;;
    *)
        if [ -d "$1" ]; then
            for f in "$1"/*.json; do fichiers+=("$f"); done
        else
            fichiers+=("$1")
        fi
        shift
        ;;
    esac
done
[ ${#options[@]} -gt 0 ] || options=(--type 0 --time 0)

# Instructions of ParvexEngine::start, and the digest printed for the instance.
mesurer() {
    local sortie
    sortie=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null \
        '--toggle-collect=n_Placeur::ParvexEngine::start()' "$1" "${options[@]}" "$2" 2>&1 || true)
    printf '%s %s\n' "$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' <<<"$sortie")" \
        "$(awk 'NR > 1 && NF == 7 && $7 ~ /^[0-9a-f]+$/ { print $7 }' <<<"$sortie" | head -n 1)"
}

printf '%-12s %15s %15s %8s  %s\n' instance old new change placements
total_ancien=0
total_nouveau=0
for f in "${fichiers[@]}"; do
    read -r ia da < <(mesurer "$ancien" "$f")
    read -r in dn < <(mesurer "$nouveau" "$f")
    total_ancien=$((total_ancien + ia))
    total_nouveau=$((total_nouveau + in))
    same=identical
    [ "$da" = "$dn" ] || same="DIFFERENT ($da / $dn)"
    printf '%-12s %15d %15d %7.1f%%  %s\n' "$(basename "$f" .json)" "$ia" "$in" \
        "$(awk -v a="$ia" -v b="$in" 'BEGIN { print (b - a) * 100 / a }')" "$same"
done
printf '%-12s %15d %15d %7.1f%%\n' total "$total_ancien" "$total_nouveau" \
    "$(awk -v a="$total_ancien" -v b="$total_nouveau" 'BEGIN { print (b - a) * 100 / a }')"
