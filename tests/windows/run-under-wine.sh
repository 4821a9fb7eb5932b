#!/bin/sh
# Runs a Windows program under wine in the given prefix, on an X display of its own.
#   run-under-wine.sh WINE WINESERVER PREFIX PROGRAM [ARGUMENT...]
# The program's output is passed on; wine's own messages go to PREFIX/wine.log and are shown
# only when the program fails. The exit status is the program's (124 after the time limit,
# WINE_TIME_LIMIT seconds, 240 unless set).
set -u
wine=$1
wineserver=$2
prefix=$3
shift 3
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
log="$prefix/wine.log"

"$wineserver" -k 2>/dev/null # what a run cut short may have left
timeout -k 10 "${WINE_TIME_LIMIT:-240}" xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" sh -c '
  wine=$1 wineserver=$2
  shift 2
  "$wine" "$@"
  status=$?
  "$wineserver" -k 2>/dev/null
  exit $status' sh "$wine" "$wineserver" "$@" 2>"$log"
status=$?
if [ $status -ne 0 ]; then
  echo "--- exit status $status; wine's messages:" >&2
  tail -n 40 "$log" >&2
fi
exit $status
