#!/usr/bin/env bash
# Installs what is missing, then builds the program and its Debian package in
# build-package/ (without the tests and benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh package
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCOBRIN_BUILD_TESTS=OFF -DCOBRIN_BUILD_BENCH=OFF
cmake --build build-package
rm -f build-package/cobrin_*.deb
(cd build-package && cpack -G DEB)
