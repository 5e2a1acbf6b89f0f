#!/usr/bin/env bash
# The main job on a shipped example: installs what is missing (R included),
# builds the package's source tarball (which builds the vignettes) and
# installs it, so vignette() and browseVignettes() find them, then runs the
# demo from R.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)
bash tools/install_deps.sh core
mkdir -p build/demo
rm -f build/demo/tarvex_*.tar.gz
(cd build/demo && MAKEFLAGS="-j$jobs" R CMD build --no-manual "$root") >build/demo-build.log 2>&1 ||
  { cat build/demo-build.log; exit 1; }
MAKEFLAGS="-j$jobs" R CMD INSTALL build/demo/tarvex_*.tar.gz >build/demo-install.log 2>&1 ||
  { cat build/demo-install.log; exit 1; }
Rscript --vanilla tools/demo.R
