#!/usr/bin/env bash
# The main job on a shipped example: installs what is missing (R included),
# builds and installs the package, then runs it from R.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_deps.sh core
mkdir -p build && MAKEFLAGS="-j$(nproc 2>/dev/null || echo 2)" R CMD INSTALL --preclean . >build/demo-install.log 2>&1 || { cat build/demo-install.log; exit 1; }
Rscript --vanilla tools/demo.R
