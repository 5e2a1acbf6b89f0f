#!/usr/bin/env bash
# Every test: the native suites (plain and with AddressSanitizer and
# UndefinedBehaviorSanitizer), then the R suite against a freshly installed
# package. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

bash tools/install_deps.sh core

echo "== format"
git ls-files 'src/*.cpp' 'src/*.hpp' 'src/*.h' 'tests/native/*.cpp' 'tests/native/*.hpp' \
  'tests/fuzz/*.cpp' 'tests/fuzz/*.hpp' 'bench/*.cpp' | xargs clang-format --dry-run -Werror

echo "== native tests"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

echo "== native tests with sanitizers"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

echo "== R tests"
lib="$root/build/rlib"
mkdir -p "$lib"
# --preclean: R's make knows no header dependencies, so objects left in
# src/ by an earlier build of other headers must not be reused.
MAKEFLAGS="-j$jobs" R CMD INSTALL --preclean --no-multiarch --library="$lib" . >"$root/build/r-install.log" 2>&1 ||
  { cat "$root/build/r-install.log"; exit 1; }
R_LIBS="$lib" Rscript --vanilla -e '
  library(testthat)
  library(tarvex)
  results <- test_dir("tests/testthat", reporter = "summary", stop_on_failure = TRUE)
  df <- as.data.frame(results)
  cat(sprintf("R tests: %d passed, %d failed\n", sum(df$passed), sum(df$failed)))
'

echo "== R style (lintr)"
Rscript --vanilla tools/lint.R

echo "== R CMD build and R CMD check --as-cran on the tarball"
# Offline: the incoming checks (CRAN's package lists, URLs) need the network.
# The PDF manual needs LaTeX, which the test machines do not carry; the Rd
# files are still checked (--no-manual skips only the typesetting).
checkdir="$root/build/rcheck"
rm -rf "$checkdir"
mkdir -p "$checkdir"
(cd "$checkdir" && MAKEFLAGS="-j$jobs" R CMD build --no-manual "$root" >build.log 2>&1) ||
  { cat "$checkdir/build.log"; exit 1; }
tarball=$(ls "$checkdir"/tarvex_*.tar.gz)
(cd "$checkdir" && _R_CHECK_CRAN_INCOMING_=false _R_CHECK_CRAN_INCOMING_REMOTE_=false \
  _R_CHECK_FORCE_SUGGESTS_=false _R_CHECK_SYSTEM_CLOCK_=false \
  MAKEFLAGS="-j$jobs" R CMD check --as-cran --no-manual "$tarball" >check.log 2>&1) || true
cat "$checkdir/check.log" | tail -n 30
status=$(grep -E "^Status:" "$checkdir/check.log" || true)
if [ -z "$status" ] || echo "$status" | grep -qE "ERROR|WARNING"; then
  echo "R CMD check: ${status:-no status line}"
  exit 1
fi

echo "== fuzzing (short, bounded) and memory check of the R path"
bash tools/install_deps.sh fuzz
bash tests/fuzz/run.sh 25
# Every .Call entry called directly with random R objects, in child processes.
Rscript --vanilla tests/fuzz/call_entries.R --seconds=20 --jobs=2 --lib="$lib" --out="$root/build/fuzz-call"
R_LIBS="$lib" bash tests/memcheck/run.sh
