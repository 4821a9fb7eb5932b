#!/bin/sh
# Runs a command with a named pipe at the given path, which it finds in PCM_TEST_FIFO; the pipe
# is removed afterwards.
#   with-fifo.sh PATH COMMAND [ARGUMENT...]
set -u
fifo=$1
shift
mkdir -p "$(dirname "$fifo")" && rm -f "$fifo" && mkfifo "$fifo" || exit 1
PCM_TEST_FIFO=$fifo "$@"
status=$?
rm -f "$fifo"
exit $status
