#!/usr/bin/env bash
# Builds the Debian package from a build tree that is already built, and checks it from
# its own files, installing nothing: the control fields and the contents list, the desktop
# entry and the metainfo as installed, the program's hardening, the installed program
# starting (offscreen) and ending with status 0 on SIGTERM, lintian, and a second build of
# the program in a second build tree (<build-dir>-repro) making the same package byte for
# byte.
#     tools/package-check.sh <build-dir>
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: tools/package-check.sh <build-dir>}

rm -f "$build"/cobrin_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/cobrin_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package-check: expected one package in $build, found: ${debs[*]}" >&2
  exit 1
fi
deb=${debs[0]}
echo "package-check: $deb"

passed=0
failed=0
# check <what> <command>...: runs the command and counts it as passed or failed.
check() {
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "package-check: FAIL: $what" >&2
    failed=$((failed + 1))
  fi
}

# Control fields: dependencies computed from the binary, and the udev scripts.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt5widgets5 libhidapi-hidraw0; do
  check "Depends names $lib: $depends" grep -q "\b$lib\b" <<<"$depends"
done
for script in postinst postrm; do
  check "$script reloads udev" grep -q "udevadm control --reload-rules" <(dpkg-deb -I "$deb" "$script")
done

contents=$(dpkg-deb --fsys-tarfile "$deb" | tar -t)
expected=(
  ./usr/bin/cobrin
  ./usr/share/applications/cobrin.desktop
  ./usr/share/metainfo/org.cobrin.Cobrin.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/cobrin.svg
  ./usr/lib/udev/rules.d/70-cobrin-dsp.rules
  ./usr/share/doc/cobrin/copyright
  ./usr/share/doc/cobrin/changelog.gz
  ./usr/share/man/man1/cobrin.1.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/cobrin.png")
done
for path in "${expected[@]}"; do
  check "the package holds $path" grep -qxF "$path" <<<"$contents"
done

root=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$root" "$log"' EXIT
dpkg-deb -x "$deb" "$root"

desktop=$root/usr/share/applications/cobrin.desktop
check "desktop-file-validate" desktop-file-validate "$desktop"
# The menu starts the program the package installs, with the icon it installs.
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
icon=$(sed -n 's/^Icon=//p' "$desktop")
is_program() { [ -f "$1" ] && [ -x "$1" ]; }
check "the desktop entry starts usr/bin/$exec_program" is_program "$root/usr/bin/$exec_program"
check "the desktop entry's icon $icon is in the package" \
  test -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg"
check "appstreamcli validate" \
  appstreamcli validate --no-net "$root/usr/share/metainfo/org.cobrin.Cobrin.metainfo.xml"
check "appstreamcli validate-tree" appstreamcli validate-tree --no-net "$root"
version=$(dpkg-deb -f "$deb" Version)
check "the metainfo names release ${version%-*}" \
  grep -q "<release version=\"${version%-*}\" date=\"[0-9-]*\"" "$root/usr/share/metainfo/org.cobrin.Cobrin.metainfo.xml"
check "man renders the manual page without a warning" \
  bash -c '! man --warnings -l "$1" 2>&1 >/dev/null | grep .' _ "$root/usr/share/man/man1/cobrin.1.gz"

# Hardening: relocations read-only and bound at start, position independent, the stack
# protector and the fortified functions.
program=$root/usr/bin/cobrin
check "the program binds at start (BIND_NOW)" grep -qE 'BIND_NOW|FLAGS_1.*NOW' <(readelf -d "$program")
check "the program has a read-only relocation segment" grep -q GNU_RELRO <(readelf -lW "$program")
check "the program is position independent" grep -q 'DYN (Position-Independent' <(readelf -h "$program")
check "the program has the stack protector" grep -q __stack_chk_fail <(readelf --dyn-syms -W "$program")
check "the program calls fortified functions" grep -q '__[a-z]*_chk' <(readelf --dyn-syms -W "$program")

# The program handles SIGTERM once its application object exists; from then on the
# signal ends its event loop, at once or as soon as the loop runs.
sigterm_caught() {
  local mask
  mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (((0x$mask >> 14) & 1))
}

# Waits up to a minute for the process to end; false if it is still running.
ends_within_a_minute() {
  for _ in $(seq 600); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  ! kill -0 "$1" 2>/dev/null
}

starts_and_ends_on_sigterm() {
  QT_QPA_PLATFORM=offscreen "$root/usr/bin/cobrin" >"$log" 2>&1 &
  local pid=$! status=0
  for _ in $(seq 600); do
    if sigterm_caught "$pid" || ! kill -0 "$pid" 2>/dev/null; then
      break
    fi
    sleep 0.1
  done
  sleep 2
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" || status=$?
    echo "package-check: the program ended by itself with status $status" >&2
  elif ! sigterm_caught "$pid"; then
    kill -KILL "$pid"
    wait "$pid" || true
    echo "package-check: the program did not start within a minute" >&2
    status=1
  else
    kill -TERM "$pid"
    if ends_within_a_minute "$pid"; then
      wait "$pid" || status=$?
      [ "$status" -eq 0 ] || echo "package-check: the program ended with status $status" >&2
    else
      kill -KILL "$pid"
      wait "$pid" || true
      echo "package-check: the program did not end within a minute of SIGTERM" >&2
      status=1
    fi
  fi
  if [ "$status" -ne 0 ]; then
    echo "package-check: the program's output, last lines:" >&2
    tail -n 40 "$log" >&2
  fi
  return "$status"
}
check "the installed program starts and ends with status 0 on SIGTERM" starts_and_ends_on_sigterm

# Every tag lintian knows, pedantic ones and experimental ones too; its informational tags
# are listed but do not fail the check.
lintian_out=$(mktemp)
trap 'rm -rf "$root" "$log" "$lintian_out"' EXIT
check "lintian reports no error or warning" lintian -EvIL +pedantic --fail-on error,warning,pedantic "$deb" >"$lintian_out"
echo "package-check: lintian -EvIL +pedantic:"
sed 's/^/  /' "$lintian_out"

# The package is built from the last commit alone: a second build tree of the same depth
# (its path is mapped out of the objects, the source's too) gives the same package.
repro=$build-repro
same_package_from_a_second_build() {
  rm -rf "$repro"
  cmake -S . -B "$repro" -G Ninja -DCMAKE_BUILD_TYPE="$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")" \
    -DCOBRIN_BUILD_TESTS=OFF -DCOBRIN_BUILD_BENCH=OFF >/dev/null &&
    cmake --build "$repro" -j "$(( ($(nproc) + 1) / 2 ))" >/dev/null &&
    (cd "$repro" && cpack -G DEB >/dev/null) || return 1
  local second=("$repro"/cobrin_*.deb)
  if cmp "$deb" "${second[0]}"; then
    rm -rf "$repro"
  else
    echo "package-check: $deb and ${second[0]} differ; diffoscope tells where" >&2
    return 1
  fi
}
check "a second build makes the same package byte for byte" same_package_from_a_second_build

echo "package-check: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
