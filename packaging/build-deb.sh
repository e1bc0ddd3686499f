#!/bin/sh
# Builds the Debian package of MORVIK: a build of what the package holds
# (the two programs, their private libraries, icons and manual pages; no
# tests, no benchmarks), then cpack. The package lands in the build folder.
# Usage: sh packaging/build-deb.sh [BUILD_DIR]   (default: build-deb)
set -e
cd "$(dirname "$0")/.."
dir=${1:-build-deb}
sh scripts/deps.sh gui
# The manual pages are part of the package: no package without help2man.
command -v help2man >/dev/null || { echo "build-deb.sh: help2man is needed" >&2; exit 1; }
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
      -DMORVIK_BUILD_TESTS=OFF -DMORVIK_BUILD_BENCH=OFF -DMORVIK_HARDENING=ON
cmake --build "$dir" -j"$(nproc)"
(cd "$dir" && cpack -G DEB)
ls "$dir"/morvik_*.deb
