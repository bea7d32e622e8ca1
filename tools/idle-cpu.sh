#!/usr/bin/env bash
# Measures what the standalone program costs while it sits idle: no audio
# device, the pointer in the far corner of the screen, nothing touched. After it
# has settled, prints for each round the whole program's share of a core, and
# each thread's share with its wake-ups per second. Run it on a display of its
# own, so nothing else draws or moves the pointer:
#   xvfb-run -a tools/idle-cpu.sh PROGRAM [ROUNDS] [SECONDS_PER_ROUND]
# The machine is shared and noisy: compare programs in the same session, several
# rounds each, and note the load average printed with every round.
set -euo pipefail

program="$1"
rounds="${2:-3}"
seconds="${3:-30}"
seconds_to_settle=6

# A fresh home keeps the wrapper's settings file out of the user's own; it has
# no audio device chosen, as on a first start.
home="$(mktemp -d)"
pid=""

# The program treats an interrupt as a request to quit.
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -INT "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT

HOME="$home" "$program" >"$home/program.log" 2>&1 &
pid=$!

# The window opens in the middle of the screen, under the pointer.
sleep 1
read -r screen_width screen_height < <(xdotool getdisplaygeometry)
xdotool mousemove $((screen_width - 1)) $((screen_height - 1))
sleep "$seconds_to_settle"
kill -0 "$pid" 2>/dev/null || { echo "the program ended early" >&2; cat "$home/program.log" >&2; exit 1; }

ticks_per_second="$(getconf CLK_TCK)"

# CPU time of the whole program in clock ticks, counting threads that have ended.
program_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
# Per thread: nanoseconds on a core and times it was switched in.
thread_times() {
    for task in /proc/"$pid"/task/*; do
        read -r nanoseconds _ switches <"$task/schedstat"
        echo "${task##*/} $nanoseconds $switches $(tr ' ' '_' <"$task/comm")"
    done
}
now() { date +%s.%N; }

for round in $(seq "$rounds"); do
    before_threads="$(thread_times)"
    before_ticks="$(program_ticks)"
    start="$(now)"
    sleep "$seconds"
    after_ticks="$(program_ticks)"
    end="$(now)"
    after_threads="$(thread_times)"

    awk -v round="$round" -v a="$before_ticks" -v b="$after_ticks" -v hz="$ticks_per_second" \
        -v start="$start" -v end="$end" -v load="$(cut -d ' ' -f 1-3 /proc/loadavg)" \
        'BEGIN { printf "round %d: %.2f %% of a core (load %s)\n", round, 100 * (b - a) / hz / (end - start), load }'

    # Threads that lived through the whole round.
    awk -v start="$start" -v end="$end" '
        NR == FNR { ns[$1] = $2; sw[$1] = $3; next }
        $1 in ns  { printf "    %-16s %6.3f %% of a core, %6.1f wake-ups/s\n", $4, ($2 - ns[$1]) / 1e7 / (end - start), ($3 - sw[$1]) / (end - start) }
    ' <(echo "$before_threads") <(echo "$after_threads")
done
