#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi

PACKAGES=(
  build-essential cmake pkg-config git ca-certificates
  qtbase5-dev qtbase5-private-dev qtbase5-dev-tools qtdeclarative5-dev qtdeclarative5-dev-tools qtquickcontrols2-5-dev
  qttools5-dev qttools5-dev-tools libqt5svg5-dev libqt5opengl5-dev
  qml-module-qtquick2 qml-module-qtquick-controls2 qml-module-qtquick-controls
  qml-module-qtquick-dialogs qml-module-qtquick-layouts qml-module-qtquick-window2
  qml-module-qtgraphicaleffects qml-module-qt-labs-platform qml-module-qt-labs-settings
  qml-module-qt-labs-qmlmodels qml-module-qt-labs-folderlistmodel qml-module-qttest
  qt5-gtk-platformtheme
  librtmidi-dev libasound2-dev jackd2 libjack-jackd2-dev
  fonts-open-sans
  openssl python3 util-linux
  xvfb xauth x11-xserver-utils x11-utils xserver-xorg-video-dummy xserver-xorg-core
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi
# jackd2 asks about realtime limits; answer it up front.
echo 'jackd2 jackd/tweak_rt_limits boolean false' | $SUDO debconf-set-selections
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
