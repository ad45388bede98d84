#!/usr/bin/env bash
# Builds the Debian package from debian/ and checks it:
#   - lintian reports no error and no warning;
#   - it installs (with apt-get, which brings its dependencies), and the
#     installed quillon --version answers;
#   - its files are those that cmake --install puts into a DESTDIR, apart from
#     Debian's own copyright and changelog and the compressed documentation.
# The package is built in a copy of the tree in a temporary folder (the
# packaging tools write next to the tree they build) and left, with its
# debugging symbols, in build-deb/ (QUILLON_PACKAGE_DIR puts it elsewhere). A
# package installed here only for the check is removed again.
#   bash tools/package.sh
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${QUILLON_PACKAGE_DIR:-$top/build-deb}
jobs=$(nproc)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt_install() {
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "$@"
}

tools=(dpkg-dev debhelper lintian)
missing=()
for p in "${tools[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update
    apt_install "${missing[@]}"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quillon-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
chmod 755 "$work" # apt reads the package as its own user
src=$work/quillon
mkdir "$src"

# The tree as it is, without build folders: what git knows of (tracked or not
# ignored) when there is a repository, otherwise everything but build*/ and .git.
if git -C "$top" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    (cd "$top" && git ls-files -z --cached --others --exclude-standard \
        | while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done \
        | tar --null -T - -cf -) | tar -xf - -C "$src"
else
    tar -C "$top" --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$src"
fi

# The package's version is the program's.
version=$(sed -n 's/^project(Quillon VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
changelog_version=$(cd "$src" && dpkg-parsechangelog -S Version)
if [ "$version" != "$changelog_version" ]; then
    echo "package.sh: debian/changelog says $changelog_version, CMakeLists.txt $version: add a changelog entry" >&2
    exit 1
fi
arch=$(dpkg --print-architecture)
deb=$work/quillon_${version}_${arch}.deb

echo "== Build dependencies"
(cd "$src" && DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y -P nocheck ./)

echo "== dpkg-buildpackage"
(cd "$src" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" DEB_BUILD_PROFILES=nocheck \
    dpkg-buildpackage -b -us -uc > "$work/build.log" 2>&1) || { tail -50 "$work/build.log"; exit 1; }
[ -f "$deb" ] || { echo "package.sh: $deb was not built" >&2; exit 1; }

echo "== lintian"
lintian --fail-on error,warning "$work/quillon_${version}_${arch}.changes"

echo "== Files against cmake --install"
# Configured as a packager would without debian/ (the documented install), in
# a build of its own; only the names count, and the contents of what is not a
# program or library.
cmake -S "$src" -B "$work/cmake-build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DQUILLON_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$work/cmake-build" --parallel "$jobs" > /dev/null
DESTDIR=$work/cmake-root cmake --install "$work/cmake-build" > /dev/null
mkdir "$work/deb-root"
dpkg-deb -x "$deb" "$work/deb-root"
# Debian compresses the manual and the longer documents; its copyright and
# changelog files are its own.
find "$work/deb-root" -name '*.gz' -exec gunzip {} +
rm "$work/deb-root/usr/share/doc/quillon/copyright" "$work/deb-root/usr/share/doc/quillon/changelog"
list() { (cd "$1" && find . \( -type f -o -type l \) | sort); }
if ! diff -u <(list "$work/cmake-root") <(list "$work/deb-root"); then
    echo "package.sh: the package's files (+) differ from cmake --install's (-)" >&2
    exit 1
fi
is_elf() { [ "$(head -c 4 "$1" | od -An -tx1 | tr -d ' ')" = 7f454c46 ]; }
while IFS= read -r f; do
    is_elf "$work/cmake-root/$f" || cmp "$work/cmake-root/$f" "$work/deb-root/$f"
done < <(list "$work/cmake-root")
echo "RUNPATH of the installed program: $(readelf -d "$work/deb-root/usr/bin/quillon" \
    | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')"

echo "== Install"
installed_before=0
dpkg-query -W -f='${Status}' quillon 2>/dev/null | grep -q 'install ok installed' && installed_before=1
if [ "$installed_before" = 0 ]; then
    trap '$sudo dpkg --purge quillon > /dev/null 2>&1; rm -rf "$work"' EXIT
fi
apt_install "$deb"
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/quillon --version)
if [ "$answer" != "quillon $version" ]; then
    echo "package.sh: the installed quillon --version says '$answer'" >&2
    exit 1
fi
echo "$answer"

mkdir -p "$out"
cp "$work"/*.deb "$out"/
echo "== Done: $(cd "$out" && ls ./*.deb | sed 's|^\./||' | tr '\n' ' ')in $out"
