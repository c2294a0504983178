#!/usr/bin/env bash
# Installs, with apt-get, the Debian 12 packages that are missing: those the build and the
# tests need; with "package" also those that building the Debian package needs, and with
# "check" those that checking the package needs as well.
#     tools/deps.sh [package | check]
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qtbase5-dev qttools5-dev qttools5-dev-tools
  libqt5serialport5-dev qtconnectivity5-dev libqt5svg5-dev
  libhidapi-dev fonts-wqy-microhei
  xvfb xauth libxcb1-dev
)
# dpkg-shlibdeps computes the package's dependencies and dpkg-buildflags gives the
# hardening flags; CPack finds the binaries with file; objcopy drops the compiler's notes.
package_packages=(dpkg-dev file binutils)
# readelf shows the hardening, man renders the manual page.
check_packages=(desktop-file-utils appstream lintian man-db)

case "${1:-}" in
  "") ;;
  package) packages+=("${package_packages[@]}") ;;
  check) packages+=("${package_packages[@]}" "${check_packages[@]}") ;;
  *)
    echo "usage: tools/deps.sh [package | check]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
