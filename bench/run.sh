#!/usr/bin/env bash
# Runs the benchmarks, which are not part of the tests: the native Google
# Benchmark programs (built in build/bench, RelWithDebInfo like the package)
# and the R-level comparisons with peer packages, against the package
# installed into build/bench-rlib from a copy of the tree (so no object file
# lands in src/). Results go to standard output; bench/RESULTS.md records one
# run.
#   bash bench/run.sh            every section
#   bash bench/run.sh numeric    one section (numeric, solver, sampling or model)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)
build="$root/build/bench"
rlib="$root/build/bench-rlib"
section="${1:-all}"

# ---- shared steps --------------------------------------------------------

prepare() {
  bash tools/install_deps.sh bench
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_WERROR=ON \
    -DTARVEX_BENCHMARKS=ON >/dev/null
}

# Builds the named native benchmark targets.
buildNative() {
  cmake --build "$build" -j "$jobs" --target "$@"
}

# Installs the package from a copy of the tree, once per run.
installed=0
installPackage() {
  [ "$installed" -eq 1 ] && return 0
  local tree="$root/build/bench-tree"
  rm -rf "$tree" && mkdir -p "$tree" "$rlib"
  tar --exclude=./build --exclude=./.git --exclude="*.o" --exclude="*.so" -cf - . | tar -xf - -C "$tree"
  R CMD INSTALL --preclean --no-multiarch --library="$rlib" "$tree" >"$root/build/bench-install.log" 2>&1 ||
    { cat "$root/build/bench-install.log"; exit 1; }
  installed=1
}

machine() {
  echo "== machine"
  echo "nproc: $(nproc)"
  lscpu | head -n 20
  free -h | head -n 2
}

# ---- numeric routines ----------------------------------------------------

numericBenchmarks() {
  echo "== numeric: native (Google Benchmark)"
  buildNative numeric_bench
  "$build/numeric_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
  echo "== numeric: R, side by side with peers"
  installPackage
  R_LIBS="$rlib" Rscript --vanilla bench/numeric_bench.R
  echo "== numeric: the cost of a wrapper call at n = 10"
  R_LIBS="$rlib" Rscript --vanilla bench/small_size_bench.R
  echo "== numeric: static initialisers in tarvex.so (0 means none run at load)"
  nm "$rlib/tarvex/libs/tarvex.so" | grep -c "_GLOBAL__sub_I" || true
}

# ---- solver --------------------------------------------------------------

# The instances of bench/instances/ (bench/generate_instances.R writes them):
# solveH2, its search alone, the file driver and the exact mode, natively;
# then clingo on the same shared lines, and one table of both.
solverBenchmarks() {
  echo "== solver: native (Google Benchmark)"
  buildNative solver_bench
  "$build/solver_bench" --benchmark_out="$build/solver_bench.json" --benchmark_out_format=json
  echo "== solver: side by side with clingo on the shared lines"
  local shared="$build/solver-shared"
  rm -rf "$shared" && mkdir -p "$shared"
  "$build/solver_bench" --write-shared="$shared"
  clingo --version | head -n 1
  Rscript --vanilla bench/solver_peers.R "$build/solver_bench.json" "$shared"
}

# ---- conditional sampling ------------------------------------------------

samplingBenchmarks() {
  echo "== sampling: conditionalSample beside R's vectorised restricted draws"
  installPackage
  R_LIBS="$rlib" Rscript --vanilla bench/sampling_bench.R
}

# ---- modelling -----------------------------------------------------------

modelBenchmarks() {
  echo "== model: predict() and fitSpatialMaxLinear() beside the same work by hand"
  installPackage
  R_LIBS="$rlib" Rscript --vanilla bench/model_bench.R
}

# ---- run -----------------------------------------------------------------

prepare
machine
case "$section" in
  numeric) numericBenchmarks ;;
  solver) solverBenchmarks ;;
  sampling) samplingBenchmarks ;;
  model) modelBenchmarks ;;
  all) numericBenchmarks; solverBenchmarks; samplingBenchmarks; modelBenchmarks ;;
  *) echo "usage: $0 [all|numeric|solver|sampling|model]" >&2; exit 2 ;;
esac
