#!/usr/bin/env bash
# Installs the Debian packages a task needs, skipping those already there, so
# the same script serves a fresh machine and a prepared one.
#   tools/install_deps.sh [core|bench|fuzz|all]
set -euo pipefail

core=(r-base-dev r-cran-testthat cmake g++ make binutils git clang-format libgtest-dev libbenchmark-dev valgrind
  r-cran-future.apply r-cran-progressr r-cran-knitr r-cran-rmarkdown pandoc r-cran-matrix qpdf
  r-cran-roxygen2 r-cran-lintr r-cran-fields)
bench=(r-cran-bench r-cran-matrixstats r-cran-mvtnorm gringo r-cran-jsonlite)
fuzz=(clang libclang-rt-14-dev)

case "${1:-core}" in
  core) wanted=("${core[@]}") ;;
  bench) wanted=("${core[@]}" "${bench[@]}") ;;
  fuzz) wanted=("${core[@]}" "${fuzz[@]}") ;;
  all) wanted=("${core[@]}" "${bench[@]}" "${fuzz[@]}") ;;
  *) echo "usage: $0 [core|bench|fuzz|all]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
