#!/usr/bin/env bash
# Installs whatever Debian packages the build, the tests and the program need.
# Cheap when everything is already there: only missing packages are fetched.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n
  libqt6svg6 qt6-qpa-plugins
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libboost-dev libboost-math-dev
  libcsv-dev libxxhash-dev
  fonts-ipafont-gothic fonts-noto-cjk xvfb xauth imagemagick
  python3 locales
  clang libclang-rt-14-dev
  dpkg-dev file lintian desktop-file-utils appstream librsvg2-bin
  libreoffice-calc-nogui
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
