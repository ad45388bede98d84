#!/usr/bin/env bash
# The terminal mode (`quillon --whois`, as bench/quillon_whois_loopback runs
# it, pointed at loopback) against the Debian whois client, as whole
# processes in turns, in the loopback world of bench/whois_world: the median
# wall time of each over RUNS runs and their ratio, per name and per delay.
#
#   example.de  one server (whois.denic.de) against one client run;
#   europa.eu   one server (whois.eu) against one client run;
#   google.com  the .com registry and the registrar it names: Quillon follows
#               the referral itself, the client pointed at a fixed host does
#               not, so it is run once per server, one after the other, as
#               one timed shell sequence.
#
# Every server answers DELAY ms after the request, as a distant one does; each
# delay listed (0 and 40 by default) is a world of its own. Last, `quillon
# --version` (start and end with no query) for the share start-up takes,
# and, where perf may count, `perf stat` of that against `whois --version`.
#   bash bench/terminal-vs-whois.sh [BUILD_DIR] [RUNS] [DELAY_MS...]
set -euo pipefail
build=${1:-build}
runs=${2:-21}
delays=("${@:3}")
[ ${#delays[@]} -gt 0 ] || delays=(0 40)
client=/usr/bin/whois
quillon=$build/bench/quillon_whois_loopback
[ -x "$client" ] || { echo "the Debian whois client is not installed" >&2; exit 1; }

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# Microseconds from the shell's own clock: no process of its own to time.
elapsed() { local s e; s=${EPOCHREALTIME/[.,]/}; "$@" >/dev/null; e=${EPOCHREALTIME/[.,]/}; echo $((e - s)); }
ratio() { awk "BEGIN {printf \"%.2f\", $1 / $2}"; }

declare -A port
world=
trap '[ -z "$world" ] || kill "$world" 2>/dev/null' EXIT
ask() { "$client" -h 127.0.0.1 -p "${port[$1]}" "$2"; }
client_google() { ask whois.verisign-grs.com google.com && ask whois.markmonitor.com google.com; }
client_europa() { ask whois.eu europa.eu; }
client_denic() { ask whois.denic.de example.de; }

names=(example.de europa.eu google.com)
declare -A client_of=([example.de]=client_denic [europa.eu]=client_europa [google.com]=client_google)
# The servers Quillon is expected to ask, in turn: a run that asks others
# would time something else.
declare -A servers_of=([example.de]="whois.denic.de" [europa.eu]="whois.eu"
                       [google.com]="whois.verisign-grs.com whois.markmonitor.com")

# Fails unless both clients got a reply, and Quillon asked the expected servers.
check() {
    local name=$1 out asked
    out=$("$quillon" "$name") || { echo "quillon --whois $name failed" >&2; return 1; }
    asked=$(sed -n 's/^\[WHOIS \([^],]*\).*/\1/p' <<<"$out" | xargs)
    [ "$asked" = "${servers_of[$name]}" ] || {
        echo "quillon --whois $name asked '$asked', not '${servers_of[$name]}'" >&2
        return 1
    }
    "${client_of[$name]}" >/dev/null || { echo "the Debian client failed for $name" >&2; return 1; }
}

run_world() {
    local delay=$1 pairs pair name i
    exec 3< <(exec "$build/bench/whois_world" "$delay")
    world=$!
    read -r pairs <&3
    port=()
    for pair in ${pairs//,/ }; do
        port[${pair%%=*}]=${pair#*=}
    done
    export QUILLON_BENCH_SERVERS=$pairs
    for name in "${names[@]}"; do
        check "$name" || return 1
    done

    declare -A q w
    for ((i = 0; i < runs; i++)); do
        for name in "${names[@]}"; do
            q[$name]+="$(elapsed "$quillon" "$name") "
            w[$name]+="$(elapsed "${client_of[$name]}") "
        done
    done
    kill "$world"
    world=
    exec 3<&-

    for name in "${names[@]}"; do
        local qm wm
        qm=$(tr ' ' '\n' <<<"${q[$name]}" | grep . | median)
        wm=$(tr ' ' '\n' <<<"${w[$name]}" | grep . | median)
        printf '%-10s servers answering after %3s ms, %2d run(s) of the client: quillon --whois median %7s us; whois median %7s us; ratio %s\n' \
            "$name" "$delay" "$(wc -w <<<"${servers_of[$name]}")" "$qm" "$wm" "$(ratio "$qm" "$wm")"
    done
}

echo "medians over $runs runs each, in turns"
for delay in "${delays[@]}"; do
    run_world "$delay"
done

start=()
for ((i = 0; i < runs; i++)); do
    start+=("$(elapsed "$build/app/quillon" --version)")
done
echo "quillon --version (start-up alone): median $(printf '%s\n' "${start[@]}" | median) us"

if command -v perf >/dev/null && perf stat -x, true >/dev/null 2>&1; then
    for program in "$build/app/quillon" "$client"; do
        echo "perf stat -r 30 $program --version:"
        perf stat -r 30 "$program" --version 2>&1 >/dev/null | grep -E 'task-clock|elapsed'
    done
    # With no query the loopback build stops at once (failing): its start
    # beside the program's shows how near the timings above come to it.
    echo "perf stat -r 30 $quillon (no query, start-up alone):"
    perf stat -r 30 "$quillon" 2>&1 >/dev/null | grep -E 'task-clock|elapsed' || true
else
    echo "perf stat skipped: perf is not installed or may not count here"
fi
