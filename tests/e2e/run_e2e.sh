#!/usr/bin/env bash
# Starts the real program in a real X server and drives it as a user would:
# the first run, adding a score from the folder board, and quitting through
# the file menu with the keyboard. Usage: run_e2e.sh <fretmara executable> <help pdf>
set -euo pipefail

exe=$1
shots=${E2E_SHOTS:-}
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A display of our own.
for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"
unset QT_QPA_PLATFORM

prog="$work/program"
mkdir -p "$prog" "$work/scores/ギター弾き"
cp "$exe" "$prog/fretmara"
printf 'x' > "$work/scores/ギター弾き/練習曲 1.pdf"
catalogue="$prog/楽譜一覧.csv"

start() {
    (cd "$work" && exec "$prog/fretmara") &
    app_pid=$!
    wid=$(xdotool search --sync --onlyvisible --name '^Fretmara$' | head -n 1)
    [ -n "$wid" ] || fail "no window titled Fretmara"
    sleep 1
}
quit_by_menu() {
    xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
    xdotool key --window "$wid" alt+f
    sleep 0.5
    xdotool key Up
    sleep 0.2
    xdotool key Return
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" -eq 0 ] || fail "exit status $status"
}
shot() { [ -n "$shots" ] && import -window root "$shots/$1.png" || true; }

# First run: an empty catalogue appears, no settings file.
start
[ -f "$catalogue" ] || fail "no catalogue file"
[ ! -s "$catalogue" ] || fail "catalogue not empty"
[ ! -e "$prog/fretmara.ini" ] || fail "settings file created"
shot first-run
quit_by_menu
[ ! -s "$catalogue" ] || fail "closing wrote the catalogue"
[ ! -e "$prog/fretmara.ini" ] || fail "closing wrote settings"

# The usual way a score enters the catalogue: the board is on the artist's
# folder, double-click the file in add mode, add-save.
# The settings file holds its folder as Shift-JIS, as the program writes it.
printf '[folder]\r\ndefault=%s\r\n' "$work/scores/ギター弾き" | iconv -f UTF-8 -t CP932 > "$prog/fretmara.ini"
start
geom=$(xdotool getwindowgeometry --shell "$wid")
eval "$geom"
menu=$(( HEIGHT - 454 ))
# The file list's first item, inside the folder board.
# The shell pane reads the folder in the background; let it settle first.
sleep 2
xdotool mousemove --window "$wid" $(( 678 + 40 )) $(( menu + 124 + 9 ))
sleep 0.3
xdotool click 1
sleep 0.5
xdotool click --repeat 2 --delay 80 1
sleep 0.5
shot file-taken
# "追加保存"
xdotool mousemove --window "$wid" $(( 201 + 1 + 52 + 37 )) $(( menu + 1 + 144 + 12 ))
xdotool click 1
sleep 0.5
shot added
quit_by_menu
# The record is in the file as Shift-JIS bytes, CR LF.
printf '3,"ギター弾き ","練習曲 1 ","%s",\r\n' "$work/scores/ギター弾き/練習曲 1.pdf" |
    iconv -f UTF-8 -t CP932 > "$work/expected.csv"
cmp -s "$catalogue" "$work/expected.csv" ||
    fail "catalogue holds [$(iconv -f CP932 -t UTF-8 "$catalogue")], expected [$(iconv -f CP932 -t UTF-8 "$work/expected.csv")]"
echo "e2e: 1 passed, 0 failed"
