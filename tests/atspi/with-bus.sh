#!/bin/sh
# Runs a command as it would run on a desktop with a screen reader: its own
# session bus, the accessibility bus, and an X server of its own. Ends with
# status 77 (skipped) when any of them cannot be started.
set -u

skip() {
    echo "SKIP: $*" >&2
    exit 77
}

command -v dbus-daemon >/dev/null || skip "no dbus-daemon"
command -v Xvfb >/dev/null || skip "no Xvfb"
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || skip "no at-spi-bus-launcher"

work=$(mktemp -d)
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$work/bus.pid") || skip "no session bus"
pids="$pids $(cat "$work/bus.pid")"
export DBUS_SESSION_BUS_ADDRESS="$bus"

Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp 4>"$work/display" 2>"$work/xvfb.log" &
pids="$pids $!"
i=0
while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$work/display" ] || skip "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

"$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
pids="$pids $!"
i=0
until dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1; do
    [ $i -lt 100 ] || skip "the accessibility bus did not start"
    sleep 0.1
    i=$((i + 1))
done

export QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0
"$@"
