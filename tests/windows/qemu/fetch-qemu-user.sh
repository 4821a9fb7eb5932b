#!/bin/sh
# Fetches qemu-i386 from Debian's bookworm-backports qemu-user package (static binaries, which
# run on Debian 12 as it is) into DIR, through apt with a source list, package lists and cache
# of DIR's own: the machine's sources stay as they are and nothing is installed. Once there, it
# is kept.
#   fetch-qemu-user.sh DIR [MIRROR]      makes DIR/qemu-i386
set -eu
dir=$1
mirror=${2:-http://deb.debian.org/debian}
qemu="$dir/qemu-i386"
[ -x "$qemu" ] && exit 0

apt="$dir/apt"
rm -rf "$apt"
mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bookworm-backports main" \
  >"$apt/sources.list"
set -- -q -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/sources.list.d" \
  -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User="$(id -un)"
apt-get "$@" update
(cd "$apt" && apt-get "$@" download qemu-user/bookworm-backports)
deb=$(ls "$apt"/qemu-user_*.deb)
# Only the one emulator of the package's 360 MB, and its licence.
rm -rf "$dir/unpacked"
mkdir -p "$dir/unpacked"
dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$dir/unpacked" ./usr/bin/qemu-i386 \
  ./usr/share/doc/qemu-user/copyright
mv "$dir/unpacked/usr/share/doc/qemu-user/copyright" "$dir/copyright"
dpkg-deb -f "$deb" Version >"$dir/version"
mv "$dir/unpacked/usr/bin/qemu-i386" "$qemu"
rm -rf "$dir/unpacked" "$deb"
echo "qemu-i386 $(cat "$dir/version") from bookworm-backports: $qemu"
