#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev
  libbenchmark-dev libsqlite3-dev
  qt6-base-dev qt6-pdf-dev libgl-dev
  qt6-translations-l10n
  libcairo2-dev libqrencode-dev libqpdf-dev libpng-dev
  libcurl4-openssl-dev libssl-dev ca-certificates curl
  fonts-liberation2 fonts-dejavu-core
  qpdf poppler-utils xdg-utils desktop-file-utils
  clang libclang-rt-14-dev
  locales
  xvfb xdotool x11-utils wmctrl openbox imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# A German locale, so the tests can show that numbers in files do not follow it.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
