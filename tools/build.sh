#!/usr/bin/env bash
# Sets up a Debian 12 machine for Quillon, builds it, and then either starts the
# program (run) or runs every test headless (test).
#   bash tools/build.sh run     install what is missing, build, start the program
#   bash tools/build.sh test    install what is missing, build, run all tests,
#                               build and check the Debian package
#                               (tools/package.sh; QUILLON_PACKAGE=0 leaves that
#                               out), then run the tests again built with the
#                               address and undefined-behaviour sanitizers (in
#                               build-asan/) and with the thread sanitizer (in
#                               build-tsan/; QUILLON_SANITIZE=0 leaves both out)
set -euo pipefail

mode=${1:-run}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUILLON_BUILD_DIR:-$top/build}

packages=(
    build-essential cmake
    qt6-base-dev qt6-base-dev-tools libgl-dev libfontconfig-dev
    qt6-base-private-dev
    libbenchmark-dev
    ca-certificates
    fonts-liberation fonts-dejavu-core
    appstream desktop-file-utils
    whois
    weston qt6-wayland
    python3-pyatspi at-spi2-core dbus-daemon dbus-bin xvfb
    iso-codes gettext
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)"

case "$mode" in
    run)
        exec "$build/app/quillon"
        ;;
    test)
        (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)")
        # The Debian package, built, checked and installed; before the
        # sanitizer rounds, so that the run ends with a round's summary.
        if [ "${QUILLON_PACKAGE:-1}" != 0 ]; then
            bash "$top/tools/package.sh"
        fi
        if [ "${QUILLON_SANITIZE:-1}" != 0 ]; then
            asan=${QUILLON_ASAN_BUILD_DIR:-$top/build-asan}
            cmake -S "$top" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_BUILD_BENCHMARKS=OFF \
                -DQUILLON_SANITIZE=address,undefined
            cmake --build "$asan" --parallel "$(nproc)"
            cd "$asan"
            # OpenSSL's own per-process state is the one leak suppressed
            # (tests/lsan.supp says when it shows).
            QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
                LSAN_OPTIONS=suppressions=$top/tests/lsan.supp \
                UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure --parallel "$(nproc)"
            # Any race report fails a test (the sanitizer's exit status); the
            # suppressions cover Qt's own hand-overs only (tests/tsan.supp
            # says which), and the round holds a planted race it must report.
            tsan=${QUILLON_TSAN_BUILD_DIR:-$top/build-tsan}
            cmake -S "$top" -B "$tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_BUILD_BENCHMARKS=OFF \
                -DQUILLON_SANITIZE=thread
            cmake --build "$tsan" --parallel "$(nproc)"
            cd "$tsan"
            # The tests on a Wayland compositor and on a D-Bus session run most
            # of their threads inside Qt's Wayland client, Qt's D-Bus binding
            # and libdbus, whose own locks the sanitizer cannot see; they are
            # left to the other rounds rather than hidden by suppressions.
            QT_QPA_PLATFORM=offscreen TSAN_OPTIONS=suppressions=$top/tests/tsan.supp \
                ctest --output-on-failure --parallel "$(nproc)" -E '^(tst_wayland|.*_on_bus)$'
        fi
        ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac
