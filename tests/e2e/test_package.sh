#!/usr/bin/env bash
# The Debian package: built with cpack, its dependencies complete and installable with apt, its
# files under /usr; unpacked into a scratch root, the program runs and keeps its settings in the
# user's data folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(dirname "$1")
scratch=$(mktemp -d)
trap 'stop_display; rm -rf "$scratch"' EXIT
source "$here/installed_program.sh"

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg") >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; exit 1; }
deb=$(ls "$scratch"/pkg/orlenby_*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for p in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 fonts-liberation \
  libuchardet0 libdiscid0 libcdio19 libzip4 libtiff6 libcups2 libheif1 libqt6network6 libqt6help6; do
  grep -qxF "$p" <<<"$names" || { echo "Depends lacks $p" >&2; exit 1; }
done
# TagLib, for the track reader process alone.
grep -q '^libtag1v5' <<<"$names" || { echo "Depends lacks TagLib (libtag1v5)" >&2; exit 1; }
# Everything goes under /usr.
if dpkg-deb -c "$deb" | awk '{print $6}' | grep -vE '^\./(usr(/.*)?)?$'; then
  echo "files outside /usr" >&2
  exit 1
fi
# The project files' type, icon and thumbnailer come with it; dpkg's triggers update the
# desktop's MIME database and icon cache from these folders.
# The track reader process too, where the program looks for it.
for f in usr/libexec/orlenby/orlenby-read-tracks usr/share/mime/packages/com.quorvane.orlenby.xml usr/share/thumbnailers/orlenby.thumbnailer \
  usr/share/icons/hicolor/scalable/mimetypes/application-x-orlenby-project.svg; do
  dpkg-deb -c "$deb" | awk '{print $6}' | grep -qx "\./$f" || { echo "not in the package: $f" >&2; exit 1; }
done
# apt can satisfy every dependency on this system.
apt-get install -s -qq "$deb" >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log" >&2; exit 1; }

dpkg -x "$deb" "$scratch/root"
check_installed_program "$scratch/root/usr/bin/orlenby" "$scratch/root" "$scratch"
