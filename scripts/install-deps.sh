#!/usr/bin/env bash
# Installs everything Quib needs to build, run and test on Debian 12.
# Quick when everything is already there: apt is only called for missing packages.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build ccache pkg-config git clang lld libclang-rt-14-dev libfuzzer-14-dev
  # core
  libicu-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  # Qt 6.4
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-webengine-dev qt6-webengine-dev-tools qt6-qpa-plugins libgl-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-window qml6-module-qtquick-layouts qml6-module-qtquick-shapes
  qml6-module-qtqml-workerscript qml6-module-qtwebengine qml6-module-qtquick-dialogs
  qml6-module-qttest qml6-module-qtqml-models qml6-module-qtqml
  # X11
  libx11-dev libx11-xcb-dev libxcb1-dev libxcb-composite0-dev libxcb-damage0-dev
  libxcb-xfixes0-dev libxcb-shm0-dev libxcb-render0-dev libxcb-randr0-dev
  libxcb-xtest0-dev libxcb-res0-dev libxcb-xkb-dev libxcb-ewmh-dev libxcb-icccm4-dev
  libxcb-keysyms1-dev libxcb-shape0-dev libxkbcommon-dev libxkbcommon-x11-dev
  # audio, speech, text recognition
  libpulse-dev libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us
  libtesseract-dev libleptonica-dev tesseract-ocr-eng tesseract-ocr-deu
  # symbols and text
  fonts-material-design-icons-iconfont fonts-dejavu-core
  # test tools
  xvfb xauth openbox icewm fluxbox xfwm4 picom xdotool x11-utils x11-xkb-utils x11-xserver-utils
  trayer espeak-ng sox pulseaudio pulseaudio-utils imagemagick dbus-x11
  # a real browser for the tests of microphone users
  chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is already installed"
  exit 0
fi

echo "install-deps: installing ${#missing[@]} packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
