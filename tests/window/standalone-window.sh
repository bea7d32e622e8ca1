#!/usr/bin/env bash
# Starts the standalone program on its own X server, with a window manager as on
# a desktop, checks that it shows its 750 x 515 editor in a window that the window
# manager keeps at its size, also once the muted-input bar is dismissed, stays up
# for a few seconds without an audio device and quits cleanly when interrupted.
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
# A size no window of the program can show its editor at.
too_small_width=400
too_small_height=300
# Generous limits, so a build with the sanitizers, which starts slowly, passes
# too, also on a busy machine; the window must be shown at its size within
# seconds_to_appear.
seconds_to_appear=60
seconds_to_quit=20

if [ -z "${DRAVELIN_WINDOW_DISPLAY_READY:-}" ]; then
    export DRAVELIN_WINDOW_DISPLAY_READY=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

# A fresh home keeps the wrapper's settings file out of the user's own, and the
# user's window manager settings out of the test.
home="$(mktemp -d)"
log="$home/program.log"
pid=""
window_manager_pid=""

cleanup() {
    for process in "$pid" "$window_manager_pid"; do
        if [ -n "$process" ] && kill -0 "$process" 2>/dev/null; then
            kill -KILL "$process" 2>/dev/null || true
        fi
    done
    rm -rf "$home"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "--- program output ---" >&2
    cat "$log" >&2 || true
    exit 1
}

# The window manager runs on this test's own X server only, and manages the
# program's window from its first showing.
HOME="$home" openbox >"$home/openbox.log" 2>&1 &
window_manager_pid=$!
# Ended at the end without a word from the shell.
disown "$window_manager_pid"
for _ in $(seq $((seconds_to_appear * 10))); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" \
    || fail "the window manager did not start within $seconds_to_appear seconds"

HOME="$home" "$program" >"$log" 2>&1 &
pid=$!

# Polls until the command succeeds, for at most seconds_to_appear.
wait_until() {
    for _ in $(seq $((seconds_to_appear * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

size_of() {
    xwininfo -id "$1" 2>/dev/null | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w " x " h }'
}

# The minimum and maximum sizes the window manager is told, as "W x H, W x H".
size_limits_of() {
    xprop -id "$1" WM_NORMAL_HINTS 2>/dev/null \
        | awk '/minimum size:/ { min = $(NF - 2) " x " $NF } /maximum size:/ { max = $(NF - 2) " x " $NF }
               END { print (min == "" ? "none" : min) ", " (max == "" ? "none" : max) }'
}

has_size_limits() {
    [ "$(size_limits_of "$1")" = "$2, $2" ]
}

has_size() {
    [ "$(size_of "$1")" = "$2" ]
}

# The window manager is asked to resize the window as a program or a drag would,
# and the window keeps its size however long the window manager takes.
check_keeps_its_size() {
    local window="$1" size="$2"
    wait_until has_size_limits "$window" "$size" \
        || fail "the window manager is told the sizes $(size_limits_of "$window") instead of $size at the least and the most"
    xdotool windowsize "$window" "$too_small_width" "$too_small_height" || fail "could not ask for another size"
    for _ in $(seq 20); do
        has_size "$window" "$size" \
            || fail "asked for ${too_small_width} x ${too_small_height}, the window went from $size to $(size_of "$window")"
        sleep 0.1
    done
}

# The wrapper may replace its first window while it starts, so every poll looks
# the window up afresh, and one that vanishes between the lookup and the size
# query is simply looked up again on the next poll. The window manager holds each
# program window inside a frame of its own.
expected_width=$((editor_width + 2 * frame_width))
expected_height=$((editor_height + muted_input_bar_height + title_bar_height + 2 * frame_width))
window=""
seen=""
for _ in $(seq $((seconds_to_appear * 10))); do
    kill -0 "$pid" 2>/dev/null || fail "the program ended before showing its window"
    for candidate in $(xwininfo -root -tree 2>/dev/null | awk '/"Dravelin":/ { print $1 }'); do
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

check_keeps_its_size "$window" "$expected_width x $expected_height"

# The bar's "Settings..." button opens the audio settings, whose first row
# unmutes the input; the bar goes, and the window is as much lower.
settings_button_x=$((expected_width - frame_width - 5 - 35))
settings_button_y=$((title_bar_height + frame_width + muted_input_bar_height / 2))
mute_toggle_x=187
mute_toggle_y=24
xdotool mousemove --window "$window" "$settings_button_x" "$settings_button_y" click 1
settings=""
find_settings() {
    settings="$(xdotool search --onlyvisible --name '^Audio/MIDI Settings$' 2>/dev/null | head -1)"
    [ -n "$settings" ]
}
wait_until find_settings || fail "the audio settings did not open from the muted-input bar"
# A click counts once the window manager has made the settings the active window.
settings_active() {
    xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | grep -qi "$(printf '0x%x' "$settings")\$"
}
wait_until settings_active || fail "the window manager did not make the audio settings the active window"
xdotool mousemove --window "$settings" "$mute_toggle_x" "$mute_toggle_y" click 1
expected_height=$((expected_height - muted_input_bar_height))
wait_until has_size "$window" "$expected_width x $expected_height" \
    || fail "with the input unmuted the window is $(size_of "$window"), not $expected_width x $expected_height"
xdotool key Escape || true
check_keeps_its_size "$window" "$expected_width x $expected_height"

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

echo "The standalone window keeps its size, ${expected_width} x $((expected_height + muted_input_bar_height)) and without the muted-input bar ${expected_width} x ${expected_height}, around its ${editor_width} x ${editor_height} editor; the program quit cleanly."
