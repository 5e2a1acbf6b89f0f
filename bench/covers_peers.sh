#!/usr/bin/env bash
# Puts findMinimumCovers beside clingo on the instance families of
# bench/covers_instances.hpp and prints one markdown table. clingo runs the
# encoding of bench/hitting_sets.lp with core-guided optimisation (its
# fastest strategy here by far) and enumerates every optimal answer without
# printing them (--opt-mode=optN --models=0 --quiet=2), so its time covers
# the rank and the count; its own reported time is used. tarvex is timed
# counting only (maxListed = 0) and again listing the first 1000 covers.
# Each side gets TIMEOUT seconds per instance (default 60); a side that runs
# out shows a dash, with clingo's last optimum and the answers it had
# counted by then.
#   bash bench/covers_peers.sh [build-dir] [timeout]
set -uo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
limit="${2:-60}"
facts=$(mktemp -d)
trap 'rm -rf "$facts"' EXIT
"$build/covers_bench" --write-facts="$facts"

echo "| instance | lines | rank | count | tarvex ms (count) | tarvex ms (+ list 1000) | clingo ms (rank, optimal answers) | clingo / tarvex count |"
echo "|---|---|---|---|---|---|---|---|"
for f in "$facts"/*.lp; do
  name=$(basename "$f" .lp)
  lines=$(cut -d, -f1 "$f" | sort -u | wc -l)
  ours=$(timeout "$limit" "$build/covers_bench" --once="$name")
  clingoOut=$(timeout "$((limit + 5))" clingo --opt-mode=optN --opt-strategy=usc --models=0 \
    --quiet=2 --time-limit="$limit" bench/hitting_sets.lp "$f" 2>/dev/null)
  cRank=$(echo "$clingoOut" | awk '/^Optimization :/ {print $3}')
  cCount=$(echo "$clingoOut" | awk '/Optimal    :/ {print $3}')
  cDone=$(echo "$clingoOut" | grep -c "Optimum    : yes")
  cInterrupted=$(echo "$clingoOut" | grep -c "INTERRUPTED\|TIME LIMIT")
  cMs=$(echo "$clingoOut" | awk '/^Time/ {sub("s", "", $3); printf "%.1f", $3 * 1000}')
  [ -z "$cCount" ] && [ "$cDone" = 1 ] && cCount=1
  read -r _ oRank oCount oMs oListMs <<<"${ours:-x - - - -}"
  if [ "$cInterrupted" != 0 ] || [ -z "$cMs" ]; then
    clingoCell="- (rank ${cRank:-?}, ${cCount:-0}+ answers)"
    ratio="> $(awk -v l="$limit" -v o="$oMs" 'BEGIN { if (o == "-") print "?"; else printf "%.0f", l * 1000 / o }')"
  else
    clingoCell="$cMs (rank $cRank, $cCount)"
    ratio=$(awk -v c="$cMs" -v o="$oMs" 'BEGIN { if (o == "-") print "< " c / 1000 / 60; else printf "%.2f", c / o }')
  fi
  echo "| $name | $lines | $oRank | $oCount | $oMs | $oListMs | $clingoCell | $ratio |"
done
