#!/usr/bin/env bash
# Puts findMinimumCovers beside clingo on the instance families of
# bench/covers_instances.hpp and prints one markdown table. clingo runs the
# encoding of bench/hitting_sets.lp with core-guided optimisation (its
# fastest strategy here by far), once proving the optimum only
# (--opt-mode=opt) and once enumerating every optimal answer without
# printing them (--opt-mode=optN --models=0 --quiet=2), so its times cover
# the rank, and the rank and the count; its own reported time is used.
# tarvex is timed proving the rank alone (countCovers false), counting
# (maxListed = 0) and listing the first 1000 covers, each solve in its own
# covers_bench process (the count runs only once the rank came, the listing
# only once the count came). Where the package is installed in build/rlib
# (or RLIB names another library) and the count came, bench/covers_projection.R
# times findScenarios(method = "exact") from R with project = FALSE
# (maxScenarios 0, then 1e5) and project = TRUE (maxScenarios 1e5). With a
# third argument, the build directory of an earlier tree, its covers_bench
# gives the count time before the change beside the one now (its instance
# list must match). Each side gets TIMEOUT seconds per solve (default 60);
# a side that runs out shows a dash, with clingo's last optimum and the
# answers it had counted by then. Instances run JOBS at a time (default 4).
# The column "check" compares every rank and count that two sides proved
# (tarvex's three solves, R and clingo): "MISMATCH" with the values where
# any differ (also listed on standard error), otherwise "ok" with what
# clingo proved too (rank, count), or a dash where clingo proved nothing
# that tarvex did.
#   bash bench/covers_peers.sh [build-dir] [timeout] [earlier-build-dir]
set -uo pipefail
# The C locale: instances in byte order of their names, decimal points in numbers.
export LC_ALL=C
cd "$(dirname "$0")/.." || exit 1
build="${1:-build/default}"
limit="${2:-60}"
before="${3:-}"
jobs="${JOBS:-4}"
rlib="${RLIB:-build/rlib}"
[ -d "$rlib/tarvex" ] || rlib=""
facts=$(mktemp -d)
trap 'rm -rf "$facts"' EXIT
"$build/covers_bench" --write-facts="$facts"
if [ -n "${ONLY:-}" ]; then
  for f in "$facts"/*.lp; do
    basename "$f" .lp | grep -Eq "$ONLY" || rm "$f"
  done
fi

clingoRun() {
  timeout "$((limit + 5))" clingo --opt-mode="$1" --opt-strategy=usc --models=0 --quiet=2 \
    --time-limit="$limit" bench/hitting_sets.lp "$2" 2>/dev/null
}

# One tarvex solve of one kind: "name rank count ms", or nothing past the limit.
solve() {
  timeout "$limit" "$build/covers_bench" --solve="$1" "$2" 2>/dev/null
}

# Whether every value given (dashes and empty values skipped) is the same number.
agree() {
  awk 'BEGIN { for (i = 1; i < ARGC; i++) if (ARGV[i] != "-" && ARGV[i] != "") {
                 if (seen && ARGV[i] + 0 != first + 0) exit 1; first = ARGV[i]; seen = 1 }
               exit 0 }' "$@"
}

# Writes the table row of one instance to $facts/NAME.row.
row() {
  local name=$1 f="$facts/$1.lp"
  local lines oRank="-" oRankMs="-" cntRank="-" oCount="-" oMs="-" lstRank="-" lstCount="-" oListMs="-"
  lines=$(cut -d, -f1 "$f" | sort -u | wc -l)
  read -r _ oRank _ oRankMs <<<"$(solve "$name" rank)"
  if [ -n "$oRank" ] && [ "$oRank" != "-" ]; then
    read -r _ cntRank oCount oMs <<<"$(solve "$name" count)"
  fi
  if [ -n "$oMs" ] && [ "$oMs" != "-" ]; then
    read -r _ lstRank lstCount oListMs <<<"$(solve "$name" list)"
  fi
  : "${oRank:=-}" "${oRankMs:=-}" "${cntRank:=-}" "${oCount:=-}" "${oMs:=-}" "${lstRank:=-}"
  : "${lstCount:=-}" "${oListMs:=-}"
  local beforeMs="-"
  if [ -n "$before" ]; then
    local old
    old=$(timeout "$limit" "$before/covers_bench" --once="$name")
    read -r _ _ _ beforeMs _ <<<"${old:-x - - - -}"
  fi
  local rankOut rDone rMs rRank clingoOut cRank cCount cDone cInterrupted cMs
  rankOut=$(clingoRun opt "$f")
  rDone=$(echo "$rankOut" | grep -c "Optimum    : yes")
  rMs=$(echo "$rankOut" | awk '/^Time/ {sub("s", "", $3); printf "%.1f", $3 * 1000}')
  rRank=$(echo "$rankOut" | awk '/^Optimization :/ {print $3}')
  [ "$rDone" = 1 ] || { rMs="-"; rRank="-"; }
  clingoOut=$(clingoRun optN "$f")
  cRank=$(echo "$clingoOut" | awk '/^Optimization :/ {print $3}')
  cCount=$(echo "$clingoOut" | awk '/Optimal    :/ {print $3}')
  cDone=$(echo "$clingoOut" | grep -c "Optimum    : yes")
  cInterrupted=$(echo "$clingoOut" | grep -c "INTERRUPTED\|TIME LIMIT")
  cMs=$(echo "$clingoOut" | awk '/^Time/ {sub("s", "", $3); printf "%.1f", $3 * 1000}')
  [ -z "$cCount" ] && [ "$cDone" = 1 ] && cCount=1
  local clingoCell ratio cProvedRank="-" cProvedCount="-"
  if [ "$cInterrupted" != 0 ] || [ -z "$cMs" ]; then
    clingoCell="- (rank ${cRank:-?}, ${cCount:-0}+ answers)"
    ratio="> $(awk -v l="$limit" -v o="$oMs" 'BEGIN { if (o == "-") print "?"; else printf "%.0f", l * 1000 / o }')"
  else
    clingoCell="$cMs (rank $cRank, $cCount)"
    cProvedRank=$cRank
    cProvedCount=$cCount
    ratio=$(awk -v c="$cMs" -v o="$oMs" -v l="$limit" 'BEGIN { if (o == "-") printf "< %.3g", c / (l * 1000); else printf "%.2f", c / o }')
  fi
  local rankRatio
  rankRatio=$(awk -v c="$rMs" -v o="$oRankMs" 'BEGIN { if (o == "-" || c == "-") print "-"; else printf "%.2f", c / o }')
  local rCells="" rRankF="-" rCountF="-" rListRank="-" rListCount="-"
  if [ -n "$rlib" ]; then
    local fMs="-" fListMs="-" tMs="-" tRank tCount projected="" tCell pRatio cRatio
    if [ "$oMs" != "-" ]; then
      projected=$(R_LIBS="$rlib" timeout "$((4 * limit))" Rscript --vanilla bench/covers_projection.R \
        --timeout="$limit" "$f" 2>/dev/null)
    fi
    if [ -n "$projected" ]; then
      IFS=$'\t' read -r _ fMs rRankF rCountF fListMs rListRank rListCount tMs tRank tCount <<<"$projected"
      tCell="$tMs (rank $tRank, $tCount)"
      [ "$tMs" = "-" ] && tCell="-"
      [ "$tMs" = "many" ] && tCell="> 1e5 scenarios"
      [ "$tMs" = "dense" ] && tCell="too large dense"
      pRatio=$(awk -v t="$tMs" -v f="$fListMs" 'BEGIN { if (t + 0 != t || f + 0 != f || f == 0) print "-"; else printf "%.2f", t / f }')
      cRatio=$(awk -v t="$tMs" -v f="$fMs" 'BEGIN { if (t + 0 != t || f + 0 != f || f == 0) print "-"; else printf "%.2f", t / f }')
      [ "$fListMs" = "memory" ] && fListMs="refused (memory)"
      rCells=" $fMs | $fListMs | $tCell | $cRatio | $pRatio |"
    else
      rCells=" - | - | - | - | - |"
    fi
  fi
  local check="-" tRankKnown="-" cRankKnown="-"
  [ "$oRank$cntRank" != "--" ] && tRankKnown=yes
  [ "$rRank$cProvedRank" != "--" ] && cRankKnown=yes
  if ! agree "$oRank" "$cntRank" "$lstRank" "$rRank" "$cProvedRank" "$rRankF" "$rListRank" ||
    ! agree "$oCount" "$lstCount" "$cProvedCount" "$rCountF" "$rListCount"; then
    check="MISMATCH (rank $oRank/$cntRank/$lstRank/R $rRankF,$rListRank/clingo $rRank,$cProvedRank; count $oCount/$lstCount/R $rCountF,$rListCount/clingo $cProvedCount)"
    echo "$name: $check" >&2
  elif [ "$oCount" != "-" ] && [ "$cProvedCount" != "-" ]; then
    check="ok (rank, count)"
  elif [ "$tRankKnown" = yes ] && [ "$cRankKnown" = yes ]; then
    check="ok (rank)"
  fi
  local beforeCell=""
  [ -n "$before" ] && beforeCell=" $beforeMs |"
  echo "| $name | $lines | $oRank | $oCount | $oRankMs | $oMs |$beforeCell $oListMs | $rMs | $clingoCell | $rankRatio | $ratio |$rCells $check |" \
    >"$facts/$name.row"
}

header="| instance | lines | rank | count | tarvex ms (rank) | tarvex ms (count) |"
rule="|---|---|---|---|---|---|"
if [ -n "$before" ]; then header="$header before ms (count) |"; rule="$rule---|"; fi
header="$header tarvex ms (+ list 1000) | clingo ms (rank) | clingo ms (rank, optimal answers) | clingo / tarvex rank | clingo / tarvex count |"
rule="$rule---|---|---|---|---|"
if [ -n "$rlib" ]; then
  header="$header R ms (project FALSE, count) | R ms (project FALSE, list 1e5) | R ms (project TRUE, list 1e5) | TRUE / FALSE (count) | TRUE / FALSE (list) |"
  rule="$rule---|---|---|---|---|"
fi
echo "$header check |"
echo "$rule---|"
for f in "$facts"/*.lp; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  row "$(basename "$f" .lp)" &
done
wait
for f in "$facts"/*.lp; do cat "${f%.lp}.row"; done
