#!/usr/bin/env bash
# The terminal mode (`quillon --whois`, as bench/quillon_whois_loopback runs
# it, pointed at loopback) against the Debian whois client, both asking the
# same loopback .de server, in turns, as whole processes: the median wall
# time of each over RUNS runs and their ratio; and `quillon --version`, the
# program's start and end with no query, for the share start-up takes.
# DELAY_MS makes the server answer that much later, as a distant one does.
#   bash bench/terminal-vs-whois.sh [BUILD_DIR] [RUNS] [DELAY_MS]
set -euo pipefail
build=${1:-build}
runs=${2:-21}
delay=${3:-0}
client=/usr/bin/whois
[ -x "$client" ] || { echo "the Debian whois client is not installed" >&2; exit 1; }

exec 3< <("$build/bench/whois_world" "$delay")
world=$!
trap 'kill "$world" 2>/dev/null' EXIT
read -r port <&3
export QUILLON_BENCH_SERVERS="whois.denic.de=$port"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
elapsed() { local s e; s=$(date +%s%N); "$@" >/dev/null; e=$(date +%s%N); echo $(((e - s) / 1000)); }

quillon=() whois=() start=()
for ((i = 0; i < runs; i++)); do
    quillon+=("$(elapsed "$build/bench/quillon_whois_loopback" example.de)")
    whois+=("$(elapsed "$client" -h 127.0.0.1 -p "$port" example.de)")
    start+=("$(elapsed "$build/app/quillon" --version)")
done
q=$(printf '%s\n' "${quillon[@]}" | median)
w=$(printf '%s\n' "${whois[@]}" | median)
s=$(printf '%s\n' "${start[@]}" | median)
echo "server answering after ${delay} ms: quillon --whois: median ${q} us; whois: median ${w} us; ratio $(awk "BEGIN {printf \"%.2f\", $q / $w}")"
echo "quillon --version (start-up alone): median ${s} us"
