#!/usr/bin/env bash
# Builds the project (as the set-up script does) and runs every benchmark,
# headless. Figures go to standard output.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUILLON_BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" >/dev/null
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

echo "== start-up and peak memory against a one-window Qt program"
"$build/bench/startup_ratio" "$build/bench/quillon_firstpaint" "$build/bench/baseline_firstpaint" 30
echo "== start-up and peak memory against a one-window Qt program showing one line of text"
"$build/bench/startup_ratio" "$build/bench/quillon_firstpaint" "$build/bench/baseline_text_firstpaint" 30
echo "== peak memory of the WhoIs page under a huge and an endless reply"
"$build/bench/whois_peakrss"
for b in "$build"/bench/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" --benchmark_min_time=0.2
done
