#!/usr/bin/env bash
# Installs every Debian package Morvela needs to build, test and run. Idempotent.
# zipcmp, zipmerge and ziptool: libzip's CMake files refer to them. libssl-dev: hashing and
# random tokens in the devserver and the package cache's file names. clang and
# libclang-rt-14-dev: the clang builds (sanitizer suite) and libFuzzer for tools/fuzz.sh.
# python3-aiosmtpd and openssl: the local SMTP server the mail tests send through, with a
# throwaway certificate.
# fonts-dejavu-core: the typeface captures draw text with (rasterised by stb_truetype from
# libstb-dev).
# qrencode: makes the QR-code pictures the QR reader's tests and the demo show the camera.
# libsdl2-dev: the desktop window (morvela --window). xvfb, xdotool and x11-apps (xwd): the
# window's tests run it under a virtual X server, drive it with real X events and read its
# pixels back; xauth lets xvfb-run start one; x11-xkb-utils (setxkbmap) sets a Turkish
# keyboard layout there, so Turkish letters are typed through the layout as on a real keyboard.
# libx11-dev: the window's close test sends the window manager's close request itself
# (WM_DELETE_WINDOW), as no window manager runs under Xvfb. libxext-dev: the window hands its
# pixels to the X server through shared memory (MIT-SHM) without waiting for the server's copy.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git ca-certificates curl
  libsimdjson-dev nlohmann-json3-dev libcurl4-openssl-dev libicu-dev
  libstb-dev fonts-dejavu-core libpng-dev libjpeg62-turbo-dev
  libzip-dev zipcmp zipmerge ziptool libtinygltf-dev libcpp-httplib-dev libssl-dev
  libzxing-dev libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  python3-aiosmtpd openssl
  qrencode
  libsdl2-dev xvfb xauth xdotool x11-apps x11-xkb-utils libx11-dev libxext-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
