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
MAKEFLAGS="-j$jobs" R CMD INSTALL --no-multiarch --library="$lib" . >"$root/build/r-install.log" 2>&1 ||
  { cat "$root/build/r-install.log"; exit 1; }
R_LIBS="$lib" Rscript --vanilla -e '
  library(testthat)
  library(tarvex)
  results <- test_dir("tests/testthat", reporter = "summary", stop_on_failure = TRUE)
  df <- as.data.frame(results)
  cat(sprintf("R tests: %d passed, %d failed\n", sum(df$passed), sum(df$failed)))
'

echo "== fuzzing (short, bounded) and memory check of the R path"
bash tools/install_deps.sh fuzz
bash tests/fuzz/run.sh 25
R_LIBS="$lib" bash tests/memcheck/run.sh
