#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Does nothing when
# every package is already there. Add a package here in the change that first
# uses it.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config ccache
    libgtest-dev libgmock-dev libbenchmark-dev
    zlib1g-dev
    liblz4-dev liblzma-dev libsparsehash-dev libxxhash-dev libssl-dev libcurl4-openssl-dev
    libgc-dev libmozjs-102-dev rapidjson-dev libsodium-dev
    libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libglu1-mesa-dev
    libpolyclipping-dev libopencore-amrnb-dev
    clang libclang-rt-14-dev
    libpng-dev libjpeg-dev libstb-dev libtinyexr-dev
    libastcenc-dev
    libfreetype-dev libfontconfig-dev fonts-dejavu-core
    libminizip-dev libqrencode-dev libzbar-dev
    libsndfile1-dev libvorbis-dev libmpg123-dev libfaad-dev libopenmpt-dev
    libbullet-dev
    apitrace
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
