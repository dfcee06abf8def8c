#!/usr/bin/env bash
# The install step of `make install`: the stripped executable and the user
# guide into the install folder, whose catalogue and settings file survive
# every reinstall, and a valid desktop entry with the icon in the user's data
# folder, naming the executable however odd the folder's name.
# Usage: run_install.sh <source folder> <build folder>
set -euo pipefail

src=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
passed=0
pass() { passed=$((passed + 1)); }

install_into() { HOME="$work/home" "$src/desktop/install-program" "$build" "$1"; }
entry="$work/home/.local/share/applications/fretmara.desktop"
icon="$work/home/.local/share/icons/hicolor/scalable/apps/fretmara.svg"
key() { sed -n "s/^$1=//p" "$entry"; }

# Each install folder with the Exec line the desktop entry must hold for it
# (Desktop Entry Specification: reserved characters quoted, ", `, $ escaped
# inside the quotes, then every backslash doubled; % written %%).
cases=(
    "$work/Fretmara|$work/Fretmara/fretmara"
    "$work/My Scores/Fretmara|\"$work/My Scores/Fretmara/fretmara\""
    "$work/楽譜 \$HOME \"q\" \`x\` it's (1) ~a;b&c/F|\"$work/楽譜 \\\\\$HOME \\\\\"q\\\\\" \\\\\`x\\\\\` it's (1) ~a;b&c/F/fretmara\""
    "$work/楽譜/Fretmara|$work/楽譜/Fretmara/fretmara"
    "$work/100%/F|$work/100%%/F/fretmara"
)
for c in "${cases[@]}"; do
    prefix=${c%%|*}
    expected=${c#*|}
    rm -rf "$work/home"
    install_into "$prefix" 2>/dev/null
    [ -x "$prefix/fretmara" ] || fail "no executable in [$prefix]"
    [ "$(key Exec)" = "$expected" ] || fail "Exec=[$(key Exec)], expected [$expected]"
    [ "$(key TryExec)" = "$prefix/fretmara" ] || fail "TryExec=[$(key TryExec)] for [$prefix]"
    out=$(desktop-file-validate "$entry" 2>&1) || fail "invalid desktop entry for [$prefix]: $out"
    [ -z "$out" ] || fail "desktop-file-validate for [$prefix]: $out"
    pass
done

# The entry's other keys, the icon it names, the stripped executable, the guide.
prefix="$work/Fretmara"
rm -rf "$work/home"
install_into "$prefix"
[ "$(key Name)" = "Fretmara" ] || fail "Name=[$(key Name)]"
[ "$(key Icon)" = "fretmara" ] || fail "Icon=[$(key Icon)]"
[ "$(key Type)" = "Application" ] || fail "Type=[$(key Type)]"
key Comment | LC_ALL=C.UTF-8 grep -qP '\p{Hiragana}|\p{Katakana}|\p{Han}' || fail "Comment not Japanese: [$(key Comment)]"
cmp -s "$icon" "$src/app/icons/app.svg" || fail "icon not installed"
readelf -S "$prefix/fretmara" | grep -qE '\.symtab|\.debug_' && fail "executable not stripped"
[ -s "$prefix/Fretmara使用方法.pdf" ] || fail "no user guide"
pass

# A reinstall replaces the program and leaves the user's files as they were.
printf '3,"a ","b ","/x.pdf",\r\n' >"$prefix/楽譜一覧.csv"
printf '[folder]\r\ndefault=/x\r\n' >"$prefix/fretmara.ini"
cp "$prefix/楽譜一覧.csv" "$prefix/fretmara.ini" "$work/home/"
printf 'old' >"$prefix/fretmara"
install_into "$prefix"
cmp -s "$prefix/楽譜一覧.csv" "$work/home/楽譜一覧.csv" || fail "reinstall changed the catalogue"
cmp -s "$prefix/fretmara.ini" "$work/home/fretmara.ini" || fail "reinstall changed the settings"
[ "$(head -c 4 "$prefix/fretmara")" = $'\x7fELF' ] || fail "reinstall kept the old executable"
pass

# XDG_DATA_HOME, when absolute, is the data folder; a relative one is ignored.
rm -rf "$work/home" "$work/data"
XDG_DATA_HOME="$work/data" install_into "$prefix"
[ -f "$work/data/applications/fretmara.desktop" ] || fail "XDG_DATA_HOME not used"
[ -f "$work/data/icons/hicolor/scalable/apps/fretmara.svg" ] || fail "icon not in XDG_DATA_HOME"
[ ! -e "$entry" ] || fail "entry written under HOME despite XDG_DATA_HOME"
rm -rf "$work/home"
(cd "$work" && XDG_DATA_HOME="data2" install_into "$prefix")
[ -f "$entry" ] && [ ! -e "$work/data2" ] || fail "relative XDG_DATA_HOME not ignored"
pass

# A folder name CMake would take apart, or one no desktop entry can hold, is
# refused before anything is installed.
for bad in "$work/a\\b/F" "$work/a"$'\n'"b/F" "$work/"$'\xe9'"/F"; do
    rm -rf "$work/home"
    if install_into "$bad" 2>/dev/null; then fail "installed into [$bad]"; fi
    [ ! -e "$work/a" ] && [ ! -e "$entry" ] || fail "[$bad] left files behind"
    pass
done

echo "install: $passed passed, 0 failed"
