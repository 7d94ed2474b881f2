#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the desktop program there: the executable in
# bin/, a valid desktop entry in share/applications/ that starts it and names its icon, and the
# 16 x 16 icon in the hicolor theme.
#
#   check-install.sh CMAKE BUILD_DIR

set -euo pipefail

cmake="${1:?usage: $0 CMAKE BUILD_DIR}"
build="${2:?usage: $0 CMAKE BUILD_DIR}"

prefix="$(mktemp -d "${TMPDIR:-/tmp}/kelvaro-install.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

program="$prefix/bin/kelvaro-sim"
entry="$prefix/share/applications/kelvaro-sim.desktop"
icon="$prefix/share/icons/hicolor/16x16/apps/kelvaro-sim.png"

# The executable: an ELF program that runs. Without any display it ends at once with exit code 1.
if [ ! -x "$program" ] || [ "$(head -c 4 "$program" | od -An -c | tr -d ' ')" != '177ELF' ]; then
    fail "no executable program at $program"
else
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" >/dev/null 2>&1 || status=$?
    [ $status -eq 1 ] || fail "the installed program, started without a display, exited with $status, not 1"
fi

# The desktop entry: valid without an error, a warning or a hint, with the keys a desktop menu needs.
value() { sed -n "s/^$1=//p" "$entry" | head -1; }
if [ ! -f "$entry" ]; then
    fail "no desktop entry at $entry"
else
    # desktop-file-validate prints one line for each error, warning or hint, and nothing otherwise.
    status=0
    report="$(desktop-file-validate "$entry" 2>&1)" || status=$?
    if [ $status -ne 0 ] || [ -n "$report" ]; then
        fail "desktop-file-validate (exit code $status): $report"
    fi
    [ "$(value Type)" = Application ] || fail "Type is '$(value Type)'"
    [ -n "$(value Name)" ] || fail "Name is empty"
    [ "$(value 'Name\[zh_CN\]')" = "种群密度调查模拟" ] || fail "Name[zh_CN] is '$(value 'Name\[zh_CN\]')'"
    [ "$(value Categories)" = "Education;Biology;" ] || fail "Categories is '$(value Categories)'"
    [ "$(value Icon)" = kelvaro-sim ] || fail "Icon is '$(value Icon)', not the installed kelvaro-sim"
    exec_program="$(value Exec | cut -d' ' -f1)"
    [ -x "$prefix/bin/$exec_program" ] || fail "Exec '$(value Exec)' does not start the installed program"
fi

# The icon: a PNG of 16 x 16 pixels (width and height are the IHDR's first two words).
if [ ! -f "$icon" ]; then
    fail "no icon at $icon"
else
    signature="$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')"
    [ "$signature" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
    size="$(od -An -j16 -N8 -tu1 "$icon" | tr -s ' ' | sed 's/^ //')"
    [ "$size" = "0 0 0 16 0 0 0 16" ] || fail "the icon is not 16 x 16 (IHDR size bytes: $size)"
fi

[ $failures -eq 0 ] || exit 1
echo "ok: installed into $prefix: bin/kelvaro-sim, share/applications/kelvaro-sim.desktop, share/icons/hicolor/16x16/apps/kelvaro-sim.png"
