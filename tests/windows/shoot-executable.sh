#!/bin/sh
# Starts pcm-extractor.exe under wine through window_shot.exe, which checks its window and
# saves pictures of it; they are turned into PNG files in OUT_DIR.
#   shoot-executable.sh WINE WINESERVER PREFIX WINDOW_SHOT PROGRAM OUT_DIR
set -u
wine=$1 wineserver=$2 prefix=$3 shot=$4 program=$5 out=$6
here=$(dirname "$0")
windows() { printf 'Z:%s' "$1" | tr / '\\'; }

rm -rf "$out"
mkdir -p "$out"
sh "$here/run-under-wine.sh" "$wine" "$wineserver" "$prefix" "$shot" \
  "$(windows "$program")" "$(windows "$out")" || exit 1
for picture in windows-main windows-about; do
  convert "$out/$picture.bmp" "$out/$picture.png" || exit 1
  echo "picture: $out/$picture.png"
done
