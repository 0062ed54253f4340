#!/bin/sh
# Runs the installed programs as an ordinary user from a read-only prefix:
#   tests/install/check-installed.sh ROOT DRIVER
# ROOT holds the installed tree (ROOT/usr/bin/zandor, ...), DRIVER is the
# window driver built from tests/install/WindowDriver.cpp. As root, the
# programs run as the user nobody.
set -eu
root=$(cd "$1" && pwd)
driver=$2
work=$(mktemp -d)
trap 'chmod -R u+w "$root" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$driver" "$work/driver.so"
mkdir -p "$work/home" "$work/config" "$work/run" "$work/tmp" "$work/out"
chmod 700 "$work/run"
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$work/home" "$work/config" "$work/run" "$work/tmp" "$work/out"
    as_user="setpriv --reuid=nobody --regid=nogroup --clear-groups --"
else
    as_user=""
fi
chmod -R go+rX,a-w "$root"
touch "$work/stamp"

fail() {
    echo "check-installed: $*" >&2
    [ -f "$work/out/report" ] && sed 's/^/  report: /' "$work/out/report" >&2
    exit 1
}

# The window, driven through its menu items ($1: the controls to fire).
window() {
    rm -f "$work/out/report"
    if [ -n "$runtime" ]; then watch="$runtime/zandor"; else watch="$work/tmp"; fi
    $as_user env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
        ${runtime:+XDG_RUNTIME_DIR="$runtime"} TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen \
        LD_PRELOAD="$work/driver.so" ZANDOR_DRIVE="$1" ZANDOR_DRIVE_REPORT="$work/out/report" \
        ZANDOR_DRIVE_WATCH="$watch" \
        "$root/usr/bin/zandor" --port sim:chip=AT89C51-12V,time=virtual 2>"$work/out/stderr" ||
        fail "zandor ended with status $? ($(cat "$work/out/stderr"))"
    ! grep -q '^box: \|^timeout\|^no such control' "$work/out/report" || fail "unexpected: $(grep '^box\|^timeout\|^no such' "$work/out/report")"
}
expect() {
    grep -qF -- "$1" "$work/out/report" || fail "the window did not show: $1"
}

runtime="$work/run"
# 1. Set the default chip type; it is kept in the configuration folder.
window Def12,Exit1
expect "Def12: cpu=AT89C51-12V|Def12=Set no default processor"
[ -f "$work/config/zandor/89c51_12.dat" ] || fail "no marker in the configuration folder"

# 2. A new start finds it; Read Chip and the disassembly view work in the
#    private scratch folder; Exit removes the scratch files.
window Re,dis51,Exit1
expect "start: cpu=AT89C51-12V|Def12=Set no default processor"
ffff=$(printf 'F%.0s' $(seq 32))
expect "Re: cpu=AT89C51-12V|Def12=Set no default processor|lines=257|first=:10000000${ffff}00|files=temxyzbg.hex"
expect "|files=temxyzbg.d51 temxyzbg.hex"
grep '^dis51: ' "$work/out/report" | grep -q 'first=[^:]' || fail "the disassembly view shows no listing"
[ -z "$(ls -A "$work/run/zandor")" ] || fail "Exit left scratch files: $(ls "$work/run/zandor")"

# 3. Without XDG_RUNTIME_DIR: a private folder for the run, gone after Exit.
runtime=""
window Re,Exit1
grep -q '^Re: .*files=.*zandor-' "$work/out/report" || fail "no private scratch folder in TMPDIR"
! ls -d "$work"/tmp/zandor-* 2>/dev/null || fail "Exit left the scratch folder"

# 4. zandor-cli: help, its man page, and the disassembler in libexec/zandor/.
runtime=""
cli() {
    $as_user env -i PATH="$root/usr/bin:/usr/bin:/bin" HOME="$work/home" MANPATH="$root/usr/share/man" \
        MANPAGER=cat MANWIDTH=80 "$@"
}
cli zandor-cli --help | grep -q "^Usage: zandor-cli" || fail "zandor-cli --help"
cli man zandor-cli 2>/dev/null | grep -q "zandor-cli *- program AT89C51" || fail "man zandor-cli"
for page in zandor zandor2; do
    cli man "$page" 2>/dev/null | grep -q "NAME" || fail "man $page"
done
# d51.exe is no command on PATH, so it has no page of its own.
[ ! -e "$root/usr/share/man/man1/d51.exe.1.gz" ] || fail "a section-1 page for d51.exe, which is not on PATH"
printf ':03000000020008F3\n:0700080075905DD2AF80FE90\n:00000001FF\n' > "$work/prog.hex"
chmod 644 "$work/prog.hex"
cli zandor-cli disasm "$work/prog.hex" | grep -q "LJMP" || fail "zandor-cli disasm found no d51.exe"

# Nothing was written into the installed tree.
[ -z "$(find "$root" -newer "$work/stamp")" ] || fail "files written into the prefix: $(find "$root" -newer "$work/stamp")"
echo "check-installed: the installed programs work from a read-only prefix"
