#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in the normal build
# and in a build with AddressSanitizer and UndefinedBehaviorSanitizer (leaks checked).
# Last, builds the Debian package from the normal build and checks it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh check

jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

# Line tables only (-g1): the sanitizers' reports keep their files and lines, and the
# build takes a quarter less time than with full debug information.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
  -DCOBRIN_SANITIZE=ON -DCOBRIN_BUILD_BENCH=OFF
cmake --build build-asan -j "$jobs"
(cd build-asan && ctest --output-on-failure -j "$jobs")

tools/package-check.sh build
