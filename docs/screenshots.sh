#!/bin/sh
# Makes docs/main-window.png and docs/about-window.png under Xvfb with the Openbox window
# manager: a file is dragged onto the main window from a drag source as a file manager makes
# it (a real X drag and drop), converted, and the About window is opened with its button.
# Then the main window is closed with its close box, and the program must end with 0.
#
#   docs/screenshots.sh BUILD_DIR     (e.g. build/debug; needs xvfb, xauth, openbox, xdotool,
#                                      imagemagick)
set -eu
build=$(cd "${1:?usage: docs/screenshots.sh BUILD_DIR}" && pwd)
docs=$(cd "$(dirname "$0")" && pwd)

if [ -z "${PCM_IN_XVFB:-}" ]; then
    PCM_IN_XVFB=1 exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$build"
fi

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
# With the sanitizers on, what the desktop's D-Bus library keeps at exit is not ours.
echo 'leak:libdbus-1.so' >"$work/leaks"
export LSAN_OPTIONS="suppressions=$work/leaks"

# Openbox draws every button of its title layout on every window, whatever the window asks
# for; each shot gets the buttons its window asks for (the gui tests check those hints).
start_wm() {
    mkdir -p "$work/openbox-$1/openbox"
    cat >"$work/openbox-$1/openbox/rc.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><name>Clearlooks</name><titleLayout>$1</titleLayout>
    <font place="ActiveWindow"><name>DejaVu Sans</name><size>9</size></font>
    <font place="InactiveWindow"><name>DejaVu Sans</name><size>9</size></font>
  </theme>
</openbox_config>
XML
    XDG_CONFIG_HOME="$work/openbox-$1" openbox >/dev/null 2>&1 &
    echo $!
}

# The window's frame on the screen: x y width height.
frame_of() {
    eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/{print "x="$4}
        /Absolute upper-left Y/{print "y="$4} /Width/{print "w="$2} /Height/{print "h="$2}')"
    set -- $(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo $((x - ${1:-0})) $((y - ${3:-0})) $((w + ${1:-0} + ${2:-0})) $((h + ${3:-0} + ${4:-0}))
}

shoot() { # window file
    set -- "$1" "$2" $(frame_of "$1")
    import -window root -crop "${5}x${6}+${3}+${4}" +repage "$2"
}

wm=$(start_wm NLIC)
sleep 1
head -c 300000 /dev/urandom >"$work/Track01.snd"
"$build/app/pcm-extractor" 2>"$work/stderr" &
app=$!
main=$(xdotool search --sync --name 'PCM Extractor v[0-9]' | head -1)
sleep 1

# Drag the file from the source window (at the top-left corner) onto the main window.
"$build/tests/drag_source/pcm-drag-source" "$work/Track01.snd" >"$work/drag" &
source=$(xdotool search --sync --name pcm-drag-source | head -1)
sleep 1
set -- $(frame_of "$main")
xdotool mousemove 60 30 mousedown 1
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((60 + ($1 + 200 - 60) * step / 8)) $((30 + ($2 + 50 - 30) * step / 8))
    sleep 0.1
done
xdotool mouseup 1
for _ in $(seq 50); do [ -s "$work/drag" ] && [ -f "$work/Track01.WAV" ] && break; sleep 0.2; done
sleep 1
echo "drag source: target took the drop as $(cat "$work/drag")"
test -f "$work/Track01.WAV" || { echo "the drop made no WAV file" >&2; ls -la "$work"; cat "$work/stderr"; exit 1; }
xdotool mousemove 0 700
sleep 0.5
shoot "$main" "$docs/main-window.png"

# The About window, with only a close box.
kill "$wm"
sleep 0.5
wm=$(start_wm NLC)
sleep 1
set -- $(frame_of "$main")
xdotool mousemove $(($1 + $3 - 25)) $(($2 + $4 - 10)) click 1
about=$(xdotool search --sync --name 'について' | head -1)
sleep 1
xdotool mousemove 0 700
sleep 0.5
shoot "$about" "$docs/about-window.png"

# Close both with their close boxes: the About window first, then the main window.
set -- $(frame_of "$about")
xdotool mousemove $(($1 + $3 - 12)) $(($2 + 10)) click 1
sleep 1
set -- $(frame_of "$main")
xdotool mousemove $(($1 + $3 - 12)) $(($2 + 10)) click 1
status=0
wait "$app" || status=$?
echo "pcm-extractor ended with $status"; [ "$status" = 0 ] || cat "$work/stderr"
test "$status" = 0
