#!/bin/sh
# Makes the Debian package from a finished build folder, checks it with
# lintian, desktop-file-validate and appstreamcli, asks apt whether it would
# install, then unpacks it into a scratch folder and runs the installed
# programs from there as an ordinary user (tests/install/check-installed.sh).
#   scripts/check-package.sh BUILD_DIR
set -e
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
rm -f "$build"/zandor_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/zandor_*.deb)
echo "== $(basename "$deb")"
dpkg-deb -f "$deb" Depends
echo "== lintian"
lintian --fail-on error --display-info "$deb"
# Built with the hardening flags, without the compiler's .comment note.
echo "== lintian -EI --pedantic: hardening"
# d51.exe is compiled with _FORTIFY_SOURCE like the rest, but the
# compiler proves each of its memcpy and read calls safe or cannot size
# the buffer, so none becomes its checked form; lintian takes a binary
# without any checked call for one built without the flag.
hardening=$(lintian -EI --pedantic "$deb" | grep -E 'hardening-|binary-has-unneeded-section' |
    grep -v 'hardening-no-fortify-functions \[usr/libexec/zandor/d51.exe\]' || true)
if [ -n "$hardening" ]; then
    echo "$hardening"
    exit 1
fi
root=$(mktemp -d)
trap 'chmod -R u+w "$root"; rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.xml >/dev/null
# Every dependency is there to be had: apt would install the package.
apt-get install --simulate "$deb" >/dev/null
# The README and the board protocol are in /usr/share/doc/zandor, as written.
for doc in README.md docs/board-protocol.md; do
    if ! zcat "$root/usr/share/doc/zandor/$(basename "$doc").gz" | cmp -s - "$doc"; then
        echo "/usr/share/doc/zandor/$(basename "$doc").gz is not $doc" >&2
        exit 1
    fi
done
echo "== installed files"
(cd "$root" && find . ! -type d | sort)
tests/install/check-installed.sh "$root" "$build/tests/zandor_window_driver.so"
