#!/bin/bash
# SPDX-License-Identifier: MIT
# Plays one ending script on the shipped level and checks its last frame.
#
# usage: check_ending.sh REPLAY DATA_DIR SCRIPT MESSAGE DELIVERED
#   REPLAY     the orvellin-replay program
#   DATA_DIR   the game's data directory (read only; the replay runs in it)
#   SCRIPT     the replay script, starting at the title screen
#   MESSAGE    the end screen's line, e.g. "A star? Princess is speechless..."
#   DELIVERED  the delivered kinds as the trace prints them, e.g. ["cat", "star"]
#
# Passes when the last frame shows the end screen with MESSAGE and the
# delivered set is exactly DELIVERED.
set -u
if [ $# -ne 5 ]; then
    echo "usage: $0 REPLAY DATA_DIR SCRIPT MESSAGE DELIVERED" >&2
    exit 2
fi
replay=$1 data=$2 script=$3 message=$4 delivered=$5
case $script in /*) ;; *) script=$PWD/$script ;; esac

trace=$(cd "$data" && "$replay" "$script")
status=$?
if [ $status -ne 0 ]; then
    echo "FAIL: $replay exited with status $status" >&2
    exit 1
fi
last=$(printf '%s\n' "$trace" | tail -n 1)
frames=$(printf '%s\n' "$trace" | grep -c '"frame"')

fail=0
expect() {
    if ! grep -qF "$1" <<<"$last"; then
        echo "FAIL: $2" >&2
        fail=1
    fi
}
expect '"state": "end"' "the last frame is not the end screen"
expect '"text": "THE END"' "the last frame does not show THE END"
expect "\"text\": \"$message\"" "the end screen does not say: $message"
expect "\"delivered\": $delivered," "delivered is not $delivered"
if [ $fail -ne 0 ]; then
    echo "last frame ($frames frames):" >&2
    sed -e 's/"player": \({[^}]*}\).*"delivered"/"player": \1, ..., "delivered"/' <<<"$last" >&2
    exit 1
fi
echo "ok: $(basename "$script"): $frames frames, delivered $delivered"
