#!/bin/sh
# Shots of the main window in the states a user meets beside the usual one, under Xvfb with the
# Openbox window manager and real drags from a drag source, written to OUT_DIR:
#   failed-files.png     the list a click on the status line opens after a drop in which files failed
#   failed-status.png    the main window's status line after that drop, with its tooltip
#   long-status.png      a status line of over 200 characters, with the About button on top of it
#   about-after-long.png the About window a click on that button's centre opened
#   fallback-face.png    a Japanese name where the face the window is laid out for is missing
#   dark-style.png       the window under the Adwaita-Dark style (adwaita-qt6)
#
#   docs/window-states.sh BUILD_DIR OUT_DIR   (needs xvfb, xauth, openbox, xdotool, imagemagick)
set -eu
build=$(cd "${1:?usage: docs/window-states.sh BUILD_DIR OUT_DIR}" && pwd)
mkdir -p "${2:?usage: docs/window-states.sh BUILD_DIR OUT_DIR}"
out=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${PCM_IN_XVFB:-}" ]; then
    PCM_IN_XVFB=1 exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$build" "$out"
fi

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/openbox"
cat >"$work/openbox/rc.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><name>Clearlooks</name><titleLayout>NLIC</titleLayout>
    <font place="ActiveWindow"><name>DejaVu Sans</name><size>9</size></font>
    <font place="InactiveWindow"><name>DejaVu Sans</name><size>9</size></font>
  </theme>
</openbox_config>
XML
XDG_CONFIG_HOME="$work" openbox >/dev/null 2>&1 &
sleep 1

# The window's frame on the screen: x y width height.
frame_of() {
    eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/{print "x="$4}
        /Absolute upper-left Y/{print "y="$4} /Width/{print "w="$2} /Height/{print "h="$2}')"
    set -- $(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    echo $((x - ${1:-0})) $((y - ${3:-0})) $((w + ${1:-0} + ${2:-0})) $((h + ${3:-0} + ${4:-0}))
}

# A shot of the screen around the window, with a margin below for a tooltip.
shoot() { # window file [extra height]
    set -- "$1" "$2" "${3:-0}" $(frame_of "$1")
    import -window root -crop "${6}x$((${7} + ${3}))+${4}+${5}" +repage "$2"
}

# Starts the window program, with these settings in its environment; sets main to its window.
start() { # [NAME=VALUE...]
    env "$@" "$build/app/pcm-extractor" 2>>"$work/stderr" &
    app=$!
    main=$(xdotool search --sync --name 'PCM Extractor v[0-9]' | head -1)
    sleep 1
}

stop() {
    xdotool windowactivate --sync "$main" key alt+F4
    wait "$app"
}

# Drags the files from the drag source onto the main window, as from a file manager.
drag() {
    # With the sanitizers on, what the drag source's D-Bus library keeps at exit is not ours.
    LSAN_OPTIONS="suppressions=$here/../tests/gui/x/leaks.supp" \
        "$build/tests/drag_source/pcm-drag-source" "$@" >"$work/drag" 2>/dev/null &
    xdotool search --sync --name pcm-drag-source >/dev/null
    sleep 1
    set -- $(frame_of "$main")
    xdotool mousemove 60 30 mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((60 + ($1 + 200 - 60) * step / 8)) $((30 + ($2 + 50 - 30) * step / 8))
        sleep 0.1
    done
    xdotool mouseup 1
    for _ in $(seq 50); do [ -s "$work/drag" ] && break; sleep 0.2; done
    sleep 1
}

# The point on the screen of a spot in the main window's client area.
at() { # x y
    eval "$(xwininfo -id "$main" | awk '/Absolute upper-left X/{print "cx="$4}
        /Absolute upper-left Y/{print "cy="$4}')"
    echo $((cx + $1)) $((cy + $2))
}

cd "$work"
head -c 30000 /dev/urandom >Track01.snd
: >empty.snd
mkdir -p dirA
long=$(printf 'Recording of the rehearsal on the seventeenth of December, %.0s' 1 2 3)take-3.snd
: >"$long"
head -c 30000 /dev/urandom >日本語の録音.snd

# A drop of which some files fail; the status line's tooltip; the list a click on it opens.
start
drag Track01.snd missing.snd empty.snd dirA/
set -- $(at 40 54)
xdotool mousemove "$1" "$2"
sleep 2.5
shoot "$main" "$out/failed-status.png" 40
xdotool click 1
list=$(xdotool search --sync --name 'Files that failed' | head -1)
sleep 1
xdotool mousemove 0 700
sleep 0.5
shoot "$list" "$out/failed-files.png"
xdotool windowactivate --sync "$list" key alt+F4
sleep 0.5

# A status line of over 200 characters, and a click on the About button's centre.
drag "$long"
xdotool mousemove 0 700
sleep 0.5
shoot "$main" "$out/long-status.png"
set -- $(at 420 54)
xdotool mousemove "$1" "$2" click 1
about=$(xdotool search --sync --name 'について' | head -1)
sleep 1
xdotool mousemove 0 700
sleep 0.5
shoot "$about" "$out/about-after-long.png"
xdotool windowactivate --sync "$about" key alt+F4
sleep 0.5
stop

# Without the face the main window is laid out for: fontconfig sees no IPAGothic.
start FONTCONFIG_FILE="$here/../tests/gui/fonts/without-ipa-gothic.conf"
drag 日本語の録音.snd
xdotool mousemove 0 700
sleep 0.5
shoot "$main" "$out/fallback-face.png"
stop

start QT_STYLE_OVERRIDE=Adwaita-Dark
drag Track01.snd missing.snd
xdotool mousemove 0 700
sleep 0.5
shoot "$main" "$out/dark-style.png"
stop
echo "shots in $out"
