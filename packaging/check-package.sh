#!/bin/sh
# Checks what make package wrote, as a user's system would take it: the .deb's fields and
# files, the desktop entry, the metainfo, the icons' sizes, the manual pages, lintian's verdict
# (no error; each warning listed in the README), and the two Windows zips.
#   check-package.sh PACKAGES_DIR VERSION README
set -u
packages=$1 version=$2 readme=$3
failures=0
pass() { echo "ok: $*"; }
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
check() { # check WHAT COMMAND...: passes when the command succeeds
  what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
deb=$(ls "$packages"/pcm-extractor_"$version"_*.deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
  echo "FAILED: no pcm-extractor_${version}_*.deb in $packages"
  exit 1
fi
echo "== $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
dpkg-deb -x "$deb" "$work/root"
root=$work/root
id=org.example.PcmExtractor

field() { dpkg-deb --field "$deb" "$1"; }
check "section sound" test "$(field Section)" = sound
check "a maintainer with a mail address" sh -c 'echo "$1" | grep -Eq "^[A-Z][^<]+ <[^@ ]+@[^> ]+>$"' \
  sh "$(field Maintainer)"
check "the Qt and C++ runtimes are dependencies" sh -c \
  'echo "$1" | grep -q "libqt6widgets6" && echo "$1" | grep -q "libstdc++6"' sh "$(field Depends)"
check "libsndfile and libsoxr are dependencies" sh -c \
  'echo "$1" | grep -q "libsndfile1" && echo "$1" | grep -q "libsoxr0"' sh "$(field Depends)"
check "the changelog's latest entry is version $version" sh -c \
  'zcat "$1" | head -n 1 | grep -q "^pcm-extractor ($2) "' sh \
  "$root/usr/share/doc/pcm-extractor/changelog.gz" "$version"
for program in pcm-extractor pcm-extract pcm-pack; do
  check "$program is in /usr/bin, stripped" sh -c \
    'test -x "$1" && file "$1" | grep -q ", stripped"' sh "$root/usr/bin/$program"
done
for doc in copyright LICENSE changelog.gz; do
  check "/usr/share/doc/pcm-extractor/$doc" test -s "$root/usr/share/doc/pcm-extractor/$doc"
done

check "desktop-file-validate" desktop-file-validate "$root/usr/share/applications/$id.desktop"
check "appstreamcli validate --no-net" \
  appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
for program in pcm-extractor pcm-extract pcm-pack; do
  check "the metainfo provides $program" \
    grep -q "<binary>$program</binary>" "$root/usr/share/metainfo/$id.metainfo.xml"
done
# Only pcm-pack takes the sound-file libraries.
for program in pcm-extractor pcm-extract; do
  check "$program needs neither libsndfile nor libsoxr" sh -c \
    '! readelf -d "$1" | grep -Eq "NEEDED.*(libsndfile|libsoxr)"' sh "$root/usr/bin/$program"
done

# A PNG file's width and height, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }
for size in 16 24 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  if [ -f "$png" ]; then
    check "icon ${size}x${size} is $(png_size "$png")" test "$(png_size "$png")" = "${size}x${size}"
  else
    fail "no icon $png"
  fi
done
svg=$root/usr/share/icons/hicolor/scalable/apps/$id.svg
# The scalable icon rendered as a desktop renders it is the 256 px bitmap's picture.
if rsvg-convert -w 256 -h 256 "$svg" -o "$work/svg.png"; then
  difference=$(compare -metric RMSE "$work/svg.png" \
    "$root/usr/share/icons/hicolor/256x256/apps/$id.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
  check "the scalable icon draws the 256 px picture (RMSE $difference)" \
    awk -v d="$difference" 'BEGIN { exit !(d < 0.02) }'
else
  fail "rsvg-convert cannot draw $svg"
fi

for page in pcm-extract pcm-pack pcm-extractor; do
  file=$root/usr/share/man/man1/$page.1.gz
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >"$work/$page.txt")
  check "man -l $page.1.gz renders without warnings" test -z "$warnings" -a -s "$work/$page.txt"
  [ -z "$warnings" ] || echo "$warnings"
done

echo "== lintian"
lintian --info --display-info --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1
cat "$work/lintian.txt"
check "lintian reports no error" sh -c '! grep -q "^E: " "$1"' sh "$work/lintian.txt"
for tag in $(sed -n 's/^W: [^ ]*: \([^ ]*\).*/\1/p' "$work/lintian.txt" | sort -u); do
  check "lintian warning $tag is explained in the README" grep -q "$tag" "$readme"
done

for name in win32 win64; do
  zip=$packages/pcm-extractor-$version-$name.zip
  top=pcm-extractor-$version-$name
  echo "== $zip"
  if ! unzip -l "$zip"; then
    fail "no $zip"
    continue
  fi
  listed=$(unzip -Z1 "$zip" | grep -v '/$' | sort | tr '\n' ' ')
  licences="flac-COPYING.Xiph.txt libogg-COPYING.txt libsndfile-COPYING.txt \
libsoxr-COPYING.LGPL.txt libsoxr-LICENCE.txt libvorbis-COPYING.txt opus-COPYING.txt"
  expected=""
  for file in LICENSE.txt README.txt $licences libsndfile-1.dll libsoxr.dll pcm-extract.exe \
              pcm-extractor.exe pcm-pack.exe; do
    expected="$expected$top/$file
"
  done
  expected=$(printf '%s' "$expected" | sort | tr '\n' ' ')
  check "$name zip holds the three executables, pcm-pack's DLLs and their licences, README.txt \
and LICENSE.txt" test "$listed" = "$expected"
  case $name in win32) arch="Intel 80386"; pe=PE32 ;;
                win64) arch="x86-64"; pe=PE32+ ;; esac
  for exe in pcm-extractor.exe:GUI pcm-extract.exe:console pcm-pack.exe:console \
             libsndfile-1.dll:DLL libsoxr.dll:DLL; do
    file=${exe%%:*} kind=${exe#*:}
    if [ "$kind" = DLL ]; then format="$pe executable (DLL) (console) $arch"
    else format="$pe executable ($kind) $arch"; fi
    check "$name $file is $format" sh -c \
      'unzip -p "$1" "$2/$3" | file - | grep -qF "$4"' sh "$zip" "$top" "$file" "$format"
  done
  for text in README.txt LICENSE.txt $licences; do
    unzip -p "$zip" "$top/$text" >"$work/$text"
    lines=$(wc -l <"$work/$text")
    crlf=$(grep -c "$(printf '\r')\$" "$work/$text")
    check "$name $text ends its $lines lines with CRLF" test "$lines" -gt 0 -a "$crlf" = "$lines"
  done
done

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "every check passed"
