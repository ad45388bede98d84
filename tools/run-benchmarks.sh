#!/usr/bin/env bash
# Builds the project (as the set-up script does) and runs every benchmark,
# headless. Figures go to standard output.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUILLON_BUILD_DIR:-$top/build}
rounds=${QUILLON_STARTUP_ROUNDS:-25}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" >/dev/null
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

startup=("$build/bench/startup_ratio" "$rounds" "$build/bench/baseline_text_firstpaint"
         "$build/bench/baseline_firstpaint" "$build/bench/quillon_firstpaint")
echo "== start-up to first paint and peak memory, offscreen"
QT_QPA_PLATFORM=offscreen "${startup[@]}"
if command -v xvfb-run >/dev/null; then
    echo "== start-up to first paint and peak memory, under Xvfb"
    xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb "${startup[@]}"
else
    echo "== start-up under Xvfb skipped: xvfb-run is not installed"
fi

echo "== peak memory of the WhoIs page under a huge and an endless reply"
QT_QPA_PLATFORM=offscreen "$build/bench/whois_peakrss"

export QT_QPA_PLATFORM=offscreen
for b in "$build"/bench/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" --benchmark_min_time=0.2
done

echo "== the terminal query against the Debian whois client, whole processes, servers answering at once and after 40 ms"
if [ -x /usr/bin/whois ]; then
    bash "$top/bench/terminal-vs-whois.sh" "$build" 21 0 40
else
    echo "skipped: the Debian whois client is not installed"
fi
