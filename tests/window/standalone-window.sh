#!/usr/bin/env bash
# Starts the standalone program on its own X server, checks that it shows its
# 750 x 515 editor, stays up for a few seconds without an audio device and quits
# cleanly when interrupted.
#   standalone-window.sh PROGRAM [SCREENSHOT.png]
set -euo pipefail

program="$1"
screenshot="${2:-}"

editor_width=750
editor_height=515
# JUCE's standalone window draws its own title bar and a one-pixel frame around a
# fixed-size editor; on the first start it also shows the bar "Audio input is
# muted to avoid feedback loop" above the editor.
title_bar_height=26
frame_width=1
muted_input_bar_height=30
seconds_to_stay_up=4
# Generous limits, so a build with the sanitizers, which starts slowly, passes
# too, also on a busy machine; the window must be shown at its size within
# seconds_to_appear.
seconds_to_appear=60
seconds_to_quit=20

if [ -z "${DRAVELIN_WINDOW_DISPLAY_READY:-}" ]; then
    export DRAVELIN_WINDOW_DISPLAY_READY=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

# A fresh home keeps the wrapper's settings file out of the user's own.
home="$(mktemp -d)"
log="$home/program.log"
pid=""

cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "--- program output ---" >&2
    cat "$log" >&2 || true
    exit 1
}

HOME="$home" "$program" >"$log" 2>&1 &
pid=$!

# The wrapper may replace its first window while it starts, so every poll looks
# the window up afresh, and one that vanishes between the lookup and the size
# query is simply looked up again on the next poll.
expected_width=$((editor_width + 2 * frame_width))
expected_height=$((editor_height + muted_input_bar_height + title_bar_height + 2 * frame_width))
window=""
seen=""
for _ in $(seq $((seconds_to_appear * 10))); do
    kill -0 "$pid" 2>/dev/null || fail "the program ended before showing its window"
    for candidate in $(xwininfo -root -children 2>/dev/null | awk '/"Dravelin"/ { print $1 }'); do
        info="$(xwininfo -id "$candidate" 2>/dev/null)" || continue
        width="$(awk '/^ *Width:/ { print $2 }' <<<"$info")"
        height="$(awk '/^ *Height:/ { print $2 }' <<<"$info")"
        state="$(awk '/Map State:/ { print $3 }' <<<"$info")"
        seen="$width x $height, map state $state"
        if [ "$state" = "IsViewable" ] && [ "$width" = "$expected_width" ] && [ "$height" = "$expected_height" ]; then
            window="$candidate"
            break 2
        fi
    done
    sleep 0.1
done
[ -n "$seen" ] || fail "no window named Dravelin appeared"
[ -n "$window" ] || fail "no shown window of ${expected_width} x ${expected_height} appeared (last seen: $seen)"

sleep "$seconds_to_stay_up"
kill -0 "$pid" 2>/dev/null || fail "the program ended while it should be running"

if [ -n "$screenshot" ]; then
    import -window "$window" "$screenshot" || fail "could not take the screenshot"
fi

# The program treats an interrupt as a request to quit and shuts down in order.
kill -INT "$pid"
for _ in $(seq $((seconds_to_quit * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not quit within $seconds_to_quit seconds"

status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the program quit with status $status"

echo "The standalone window is ${expected_width} x ${expected_height} around its ${editor_width} x ${editor_height} editor; the program quit cleanly."
