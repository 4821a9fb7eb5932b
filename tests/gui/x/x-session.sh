#!/bin/sh
# Runs a program on an X display of its own (Xvfb, 1024x768) under the Openbox window manager,
# as on a user's desktop: real frames, real placement, real drags between programs.
#   x-session.sh PROGRAM [ARGUMENT...]     the exit status is the program's
set -u
if [ -z "${PCM_IN_XVFB:-}" ]; then
    PCM_IN_XVFB=1 exec xvfb-run -a -s '-screen 0 1024x768x24 -nolisten tcp' "$0" "$@"
fi
config=$(mktemp -d)
mkdir -p "$config/openbox"
cat >"$config/openbox/rc.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout></theme>
  <placement><policy>Smart</policy></placement>
</openbox_config>
XML
XDG_CONFIG_HOME="$config" openbox >"$config/openbox.log" 2>&1 &
wm=$!
# The window manager is up once it names itself on the root window.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
rm -rf "$config"
exit $status
