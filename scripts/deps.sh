#!/usr/bin/env bash
# Installs the Debian packages the program needs to build and run; with "test", also what the
# tests and benchmarks need. Uses sudo when not run as root. Does nothing that is already done.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libgl-dev qt6-base-dev qt6-tools-dev qt6-tools-dev-tools
  qt6-image-formats-plugins qt6-qpa-plugins libqt6svg6 fonts-liberation libjpeg62-turbo-dev
  libpng-dev libtiff-dev libheif-dev libtag1-dev libuchardet-dev libdiscid-dev
  libcdio-dev libzip-dev libopencv-core-dev libopencv-imgproc-dev libopencv-calib3d-dev
  libsane-dev libcups2-dev)
if [ "${1:-}" = test ]; then
  packages+=(xvfb xauth xdotool imagemagick cups printer-driver-cups-pdf libjpeg-turbo-progs
    mupdf-tools poppler-utils ghostscript desktop-file-utils appstream clang-format dpkg-dev file
    libheif-examples clang libclang-rt-14-dev ccache sox flac lame vorbis-tools opus-tools speex
    id3v2 fonts-dejavu-core fonts-wqy-microhei python3-mutagen shared-mime-info xdg-utils
    libfile-mimeinfo-perl libgdk-pixbuf2.0-bin printer-driver-gutenprint)
fi
# SANE's virtual test scanner and scanimage, for the scan's tests.
[ "${1:-}" = test ] && packages+=(sane-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
