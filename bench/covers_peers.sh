#!/usr/bin/env bash
# Puts findMinimumCovers beside clingo on the instance families of
# bench/covers_instances.hpp and prints one markdown table. clingo runs the
# encoding of bench/hitting_sets.lp with core-guided optimisation (its
# fastest strategy here by far), once proving the optimum only
# (--opt-mode=opt) and once enumerating every optimal answer without
# printing them (--opt-mode=optN --models=0 --quiet=2), so its times cover
# the rank, and the rank and the count; its own reported time is used.
# tarvex is timed proving the rank alone (countCovers false), counting
# (maxListed = 0) and listing the first 1000 covers. With a third argument,
# the build directory of an earlier tree, its covers_bench gives the count
# time before the change beside the one now (its instance list must match).
# Each side gets TIMEOUT seconds per instance (default 60); a side that runs
# out shows a dash, with clingo's last optimum and the answers it had
# counted by then.
#   bash bench/covers_peers.sh [build-dir] [timeout] [earlier-build-dir]
set -uo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
limit="${2:-60}"
before="${3:-}"
facts=$(mktemp -d)
trap 'rm -rf "$facts"' EXIT
"$build/covers_bench" --write-facts="$facts"

clingoRun() {
  timeout "$((limit + 5))" clingo --opt-mode="$1" --opt-strategy=usc --models=0 --quiet=2 \
    --time-limit="$limit" bench/hitting_sets.lp "$2" 2>/dev/null
}

echo "| instance | lines | rank | count | tarvex ms (rank) | tarvex ms (count) | before ms (count) | tarvex ms (+ list 1000) | clingo ms (rank) | clingo ms (rank, optimal answers) | clingo / tarvex rank | clingo / tarvex count |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
for f in "$facts"/*.lp; do
  name=$(basename "$f" .lp)
  lines=$(cut -d, -f1 "$f" | sort -u | wc -l)
  ours=$(timeout "$limit" "$build/covers_bench" --once="$name")
  read -r _ oRank oCount oMs oListMs oRankMs <<<"${ours:-x - - - - -}"
  if [ "$oRank" = "-" ]; then
    # Out of time before the count: the rank alone may still come.
    ranked=$(timeout "$limit" "$build/covers_bench" --rank-once="$name")
    read -r _ oRank oRankMs <<<"${ranked:-x - -}"
  fi
  beforeMs="-"
  if [ -n "$before" ]; then
    old=$(timeout "$limit" "$before/covers_bench" --once="$name")
    read -r _ _ _ beforeMs _ <<<"${old:-x - - - -}"
  fi
  rankOut=$(clingoRun opt "$f")
  rDone=$(echo "$rankOut" | grep -c "Optimum    : yes")
  rMs=$(echo "$rankOut" | awk '/^Time/ {sub("s", "", $3); printf "%.1f", $3 * 1000}')
  [ "$rDone" = 1 ] || rMs="-"
  clingoOut=$(clingoRun optN "$f")
  cRank=$(echo "$clingoOut" | awk '/^Optimization :/ {print $3}')
  cCount=$(echo "$clingoOut" | awk '/Optimal    :/ {print $3}')
  cDone=$(echo "$clingoOut" | grep -c "Optimum    : yes")
  cInterrupted=$(echo "$clingoOut" | grep -c "INTERRUPTED\|TIME LIMIT")
  cMs=$(echo "$clingoOut" | awk '/^Time/ {sub("s", "", $3); printf "%.1f", $3 * 1000}')
  [ -z "$cCount" ] && [ "$cDone" = 1 ] && cCount=1
  if [ "$cInterrupted" != 0 ] || [ -z "$cMs" ]; then
    clingoCell="- (rank ${cRank:-?}, ${cCount:-0}+ answers)"
    ratio="> $(awk -v l="$limit" -v o="$oMs" 'BEGIN { if (o == "-") print "?"; else printf "%.0f", l * 1000 / o }')"
  else
    clingoCell="$cMs (rank $cRank, $cCount)"
    ratio=$(awk -v c="$cMs" -v o="$oMs" 'BEGIN { if (o == "-") print "< " c / 1000 / 60; else printf "%.2f", c / o }')
  fi
  rankRatio=$(awk -v c="$rMs" -v o="$oRankMs" 'BEGIN { if (o == "-" || c == "-") print "-"; else printf "%.2f", c / o }')
  echo "| $name | $lines | $oRank | $oCount | $oRankMs | $oMs | $beforeMs | $oListMs | $rMs | $clingoCell | $rankRatio | $ratio |"
done
