#!/usr/bin/env bash
# Builds the game twice, plainly and with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test in both builds. Installs
# the Debian packages it needs first (run as root on Debian 12).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake pkg-config
    qt6-base-dev libsdl2-mixer-dev libxcb1-dev
    xvfb openbox xdotool x11-utils wmctrl desktop-file-utils
    sox libsox-fmt-mp3 lame strace
    # Not for the game: the button tests compare a machine with only
    # DejaVu with one where fontconfig answers a request for "Comic Sans MS"
    # with Comic Neue.
    fonts-dejavu-core fonts-comic-neue
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
if (( ${#missing[@]} )); then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
# GCC 12's sanitizer runtime can misread a dynamically loaded library's
# thread-local block as an old glibc header, and the leak checker then dies
# at exit now and then; SDL2_mixer is loaded at run time.
export ASAN_OPTIONS="intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

cmake -S . -B build
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-sanitize -DHUNT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build-sanitize -j "$jobs"
(cd build-sanitize && ctest --output-on-failure -j "$jobs")
