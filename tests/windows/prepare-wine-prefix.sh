#!/bin/sh
# Makes a wine prefix the Windows tests run in, once: a prefix of WINE's kind with a 1024 x 768
# virtual desktop (no window manager needed, the same screen everywhere), the Japanese face
# names of the form descriptions mapped to the IPA fonts, the same for the title bars' face so
# that Japanese captions show (Windows links such fonts itself), and the caption-button font.
# With "plain" the prefix keeps wine's own font settings: no replacements, as a user's has.
# With "own-windows" it has no virtual desktop: each window is one of the X display's, for a
# window manager to frame and for drags from Linux programs.
# With --from, the prefix starts as a copy of READY, a prefix this script made with the same
# wine, instead of being booted afresh; only the settings are made over.
#   prepare-wine-prefix.sh [--from READY] WINE WINESERVER PREFIX [plain|own-windows]
set -eu
from=
if [ "$1" = --from ]; then
  from=$2
  shift 2
fi
wine=$1
wineserver=$2
prefix=$3
fonts=${4:-}
stamp="$prefix/.pcm-prefix-ready-2${fonts:+-$fonts}"
[ -f "$stamp" ] && exit 0

rm -rf "$prefix"
if [ -n "$from" ]; then
  if [ -z "$(find "$from" -maxdepth 1 -name '.pcm-prefix-ready-*')" ]; then
    echo "$from is not a finished prefix" >&2
    exit 1
  fi
  cp -a "$from" "$prefix"
  # What belongs to the first prefix: its stamp, logs, settings file and its server's folder.
  rm -f "$prefix"/.pcm-prefix-ready-* "$prefix"/*.log "$prefix"/settings.reg* "$prefix/wineserver"
else
  mkdir -p "$prefix"
fi
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
log="$prefix/prepare.log"

# regedit reads UTF-16 files; iconv comes with the C library.
{
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  if [ "$fonts" != own-windows ]; then
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"Desktop"="Default"\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n"Default"="1024x768"\r\n\r\n'
  else
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"Desktop"=-\r\n\r\n'
    printf '[-HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n\r\n'
  fi
  if [ "$fonts" = plain ]; then
    printf '[-HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n\r\n'
  else
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    printf '"\357\274\255\357\274\263 \343\202\264\343\202\267\343\203\203\343\202\257"="IPAGothic"\r\n'
    printf '"\357\274\255\357\274\263 \357\274\260\343\202\264\343\202\267\343\203\203\343\202\257"="IPAPGothic"\r\n'
    printf '"Tahoma"="IPAPGothic"\r\n'
    printf '\r\n'
  fi
} | iconv -f UTF-8 -t UTF-16LE >"$prefix/settings.reg.body"
{ printf '\377\376'; cat "$prefix/settings.reg.body"; } >"$prefix/settings.reg"

if ! xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" sh -c '
    { [ -n "$4" ] || { "$1" wineboot -i && "$2" -w; }; } && "$1" regedit /S "$3" && "$2" -w' \
    sh "$wine" "$wineserver" "$(printf 'Z:%s' "$prefix/settings.reg" | tr / '\\')" "$from" \
    >"$log" 2>&1; then
  echo "wine could not set up $prefix:" >&2
  cat "$log" >&2
  exit 1
fi
for font in /usr/share/wine/fonts/marlett.ttf; do
  [ -f "$font" ] && cp "$font" "$prefix/drive_c/windows/Fonts/"
done
touch "$stamp"
echo "wine prefix ready: $prefix"
