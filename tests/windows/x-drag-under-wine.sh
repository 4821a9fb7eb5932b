#!/bin/sh
# Drags two files from a Linux program (pcm-drag-source) onto the main window of
# windows_tests.exe under wine, through the X server and wine's own drag and drop, as a user
# drags them from a file manager: the window is one of its own under a window manager (Xvfb
# and Openbox), as on a user's desktop. The test (XDragTest) writes the files, waits for the
# drop and checks the outputs and the labels; the exit status is its own.
#   x-drag-under-wine.sh WINE WINESERVER PREFIX WINDOWS_TESTS DRAG_SOURCE
set -u
wine=$1 wineserver=$2 prefix=$3 tests=$4 source=$5
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
if [ -z "${PCM_IN_XVFB:-}" ]; then
    "$wineserver" -k 2>/dev/null # what a run cut short may have left
    exec timeout -k 10 "${WINE_TIME_LIMIT:-240}" sh "$here/../gui/x/x-session.sh" "$0" "$@"
fi

folder=$(mktemp -d)
log="$prefix/wine-x-drag.log"
PCM_X_DRAG_FOLDER="$folder" "$wine" "$tests" --gtest_filter=XDragTest.* >"$folder.out" 2>"$log" &
app=$!
japanese="$folder/日本語ファイル.snd"
plain="$folder/nb2 二.snd"

# The window of each side, once it is there: its corner's x and y on the screen.
corner() {
    id=$(timeout 60 xdotool search --sync --name "$1" | head -1)
    [ -n "$id" ] || { echo "no window named $1" >&2; return 1; }
    eval "$(xdotool getwindowgeometry --shell "$id")"
    echo "$X $Y"
}
drag() {
    for _ in $(seq 600); do [ -f "$japanese" ] && [ -f "$plain" ] && break; sleep 0.2; done
    set -- $(corner 'PCM Extractor') || return 1
    tx=$(($1 + 200)) ty=$(($2 + 40))
    "$source" "$plain" "$japanese" >"$folder.drag" &
    set -- $(corner pcm-drag-source) || return 1
    sx=$(($1 + 60)) sy=$(($2 + 30))
    xdotool mousemove $sx $sy mousedown 1
    sleep 0.3
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((sx + (tx - sx) * step / 10)) $((sy + (ty - sy) * step / 10))
        sleep 0.1
    done
    sleep 0.3
    xdotool mouseup 1
}
drag || echo "the drag could not be made" >&2
wait "$app"
status=$?
cat "$folder.out"
echo "drag source: the target took the drop as $(cat "$folder.drag" 2>/dev/null)"
"$wineserver" -k 2>/dev/null
if [ $status -ne 0 ]; then
    echo "--- exit status $status; wine's messages:" >&2
    tail -n 40 "$log" >&2
fi
rm -rf "$folder" "$folder.out" "$folder.drag"
exit $status
