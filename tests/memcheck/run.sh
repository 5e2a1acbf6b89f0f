#!/usr/bin/env bash
# Runs tests/memcheck/exercise.R, which calls every routine of the package,
# in R under valgrind memcheck, and fails on any memory error or definite
# leak. The package must be installed already: into build/rlib (as
# tools/check.sh does) or into the library named by R_LIBS.
#
#   tests/memcheck/run.sh            # uses build/rlib
#   R_LIBS=/some/lib tests/memcheck/run.sh
#
# The same check over the whole R test suite, for a release (about an hour):
#   R_LIBS=build/rlib R -d "valgrind --leak-check=full" --vanilla \
#     -e 'testthat::test_dir("tests/testthat", package = "tarvex")'
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
export R_LIBS="${R_LIBS:-$root/build/rlib}"
log="$root/build/memcheck.log"
mkdir -p "$root/build"

echo "== R under valgrind memcheck"
status=0
R -d "valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
  --track-origins=yes --log-file=$log" --vanilla --slave \
  -f tests/memcheck/exercise.R >"$root/build/memcheck.out" 2>&1 || status=$?
if [ "$status" -ne 0 ] || ! grep -q "memcheck exercise done" "$root/build/memcheck.out" ||
   ! grep -q "ERROR SUMMARY: 0 errors" "$log" || grep -q "definitely lost: [1-9]" "$log"; then
  tail -n 30 "$root/build/memcheck.out"
  grep -B 2 -A 30 -E "Invalid|uninitialised|definitely lost in" "$log" | head -n 120 || true
  grep -E "ERROR SUMMARY|definitely lost" "$log" || true
  exit 1
fi
grep -E "ERROR SUMMARY|definitely lost|indirectly lost" "$log"
