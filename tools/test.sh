#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in the normal build
# and in a build with AddressSanitizer and UndefinedBehaviorSanitizer (leaks checked).
# The Debian package is built from the normal build and checked while the sanitizer
# build compiles.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh check

jobs=$(nproc)
# Many tests spend much of their time waiting on the device layer's periods: CTest runs
# twice as many tests as there are cores, in both builds (under the sanitizers a window
# test counts as two, tests/CMakeLists.txt). No test depends on having a core to itself.
test_jobs=$((2 * jobs))

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$test_jobs")

package_log=build/package-check.log
tools/package-check.sh build >"$package_log" 2>&1 &
package_check=$!
trap 'kill "$package_check" 2>/dev/null || true' EXIT

# Line tables only (-g1): the sanitizers' reports keep their files and lines, and the
# build takes a quarter less time than with full debug information. Only the test
# programs and what they need are built.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
  -DCOBRIN_SANITIZE=ON -DCOBRIN_BUILD_BENCH=OFF
cmake --build build-asan -j "$jobs" --target cobrin_test_programs

package_status=0
wait "$package_check" || package_status=$?
trap - EXIT
cat "$package_log"
if [ "$package_status" -ne 0 ]; then
  echo "test.sh: the package check failed" >&2
  exit "$package_status"
fi

(cd build-asan && ctest --output-on-failure -j "$test_jobs")
