#!/usr/bin/env bash
# Starts the real program in a real X server with a window manager and drives
# it as a user would: the first run, adding a score from the folder board,
# text typed as an input method gives it, a title found in the find bar, the
# mouse wheel over a box without the focus, opening a score through the
# desktop's opener, starting in a folder that cannot be read or that is
# gone, and quitting through the file menu with the keyboard. Usage: run_e2e.sh <fretmara executable>
# With E2E_SHOTS=<folder> it leaves screenshots there.
set -euo pipefail

# Once, in a clean run, the window manager never framed the first window
# (the window shown, no frame for 30 s): that is the X set-up failing, not
# the program, so such a run is made once more on a fresh server. Any other
# failure, or the same one again, fails the test.
if [ -z "${E2E_TRY:-}" ]; then
    first=$(mktemp)
    status=0
    E2E_TRY=1 "$0" "$@" 2>&1 | tee "$first" || status=$?
    if [ "$status" -ne 0 ] && grep -qx 'FAIL: no frame' "$first" && ! grep -q '^ok: ' "$first"; then
        rm -f "$first"
        echo "no window framed: once more on a fresh X server"
        E2E_TRY=2 exec "$0" "$@"
    fi
    rm -f "$first"
    exit "$status"
fi

exe=$1
shots=${E2E_SHOTS:-}
work=$(mktemp -d)
chmod 755 "$work"
app_pid=""
. "$(dirname "$0")/xserver.sh"
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    stop_x_server
    chmod -R u+rwx "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    shot failure
    echo "FAIL: $*"
    exit 1
}
passed=0
pass() {
    passed=$((passed + 1))
    echo "ok: $*"
}

# A display of our own, with a window manager that frames windows.
start_x_server 91 140 || fail "no X server"
export LC_ALL=C.UTF-8

shot() { [ -n "$shots" ] && import -window root "$shots/$1.png" 2>/dev/null || true; }

# ---------------------------------------------------------------- helpers

# How long each wait may take, in tenths of a second. Each wait ends as soon
# as its condition holds; the limit is for a machine slowed by other work.
patience=300

# wait_until <what> <command...>: polls the condition.
wait_until() {
    local what=$1
    shift
    for _ in $(seq $patience); do
        "$@" && return 0
        sleep 0.1
    done
    fail "$what"
}
# The pixels of a screen area, as a digest.
pixels() { import -window root -crop "$3x$4+$1+$2" png:- 2>/dev/null | md5sum; }
# Waits until an area of the window (client coordinates) stops changing: the
# program has finished drawing what it reads in the background.
settled() {
    local last now
    last=$(pixels $(at "$1" "$2") "$3" "$4")
    for _ in $(seq $((patience / 2))); do
        sleep 0.2
        now=$(pixels $(at "$1" "$2") "$3" "$4")
        [ "$now" = "$last" ] && return 0
        last=$now
    done
    fail "the window kept changing"
}

prog="$work/program"
mkdir -p "$prog" "$work/scores/ギター弾き" "$work/bin"
cp "$exe" "$prog/fretmara"
printf 'x' > "$work/scores/ギター弾き/練習曲 1.pdf"
catalogue="$prog/楽譜一覧.csv"
prompt_sjis=$(printf '右ファイル一覧からダブルクリックで楽譜を選択→' | iconv -f UTF-8 -t CP932)

# The windows titled Fretmara of the program: the main window is the wide one.
windows() { xdotool search --onlyvisible --name '^Fretmara$' 2>/dev/null || true; }
width_of() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^WIDTH=//p'; }
main_window() {
    local w
    for w in $(windows); do [ "$(width_of "$w")" -ge 1000 ] && { echo "$w"; return; }; done
}
message_box() {
    local w
    for w in $(windows); do [ "$(width_of "$w")" -lt 1000 ] && { echo "$w"; return; }; done
}
question_box() { xdotool search --onlyvisible --name '^確認$' 2>/dev/null | head -n 1 || true; }
# wait_for <function> <what>: sets $found to the window the function finds.
wait_for() {
    found=""
    for _ in $(seq $patience); do
        found=$($1)
        [ -n "$found" ] && return
        sleep 0.1
    done
    fail "no $2"
}

# start [runner...]: starts the program from $start_dir (default: $work).
start() {
    (cd "${start_dir:-$work}" && exec "$@" "$prog/fretmara") &
    app_pid=$!
}
attach() {
    wait_for main_window "main window"
    use_window "$found"
}
# use_window <id>: makes the window the one the helpers below act on.
use_window() {
    wid=$1
    # Framed by the window manager and active, before anything is clicked.
    [ -z "$wm_pid" ] || wait_until "no frame" sh -c "xprop -id $wid _NET_FRAME_EXTENTS | grep -q ="
    xdotool windowactivate --sync "$wid" 2>/dev/null || true
    # xwininfo gives the client's place on the screen whatever frame holds it.
    local info
    info=$(xwininfo -id "$wid")
    wx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    wy=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info")
    HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
    menu=$((HEIGHT - 454))
}
# Client-area coordinates (below the menu bar) to the screen.
at() { echo $((wx + $1)) $((wy + menu + $2)); }
click() { xdotool mousemove --sync $(at "$1" "$2") click "${3:-1}"; }
# The program's open menus and drop-down lists: the windows it places itself
# (override-redirect) that are not tooltips. A count of all its windows would
# take a tooltip that comes or goes for a menu.
popups() {
    local w
    for w in $(xdotool search --onlyvisible --classname fretmara 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' &&
            ! xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP && echo "$w"
    done
    true
}
popup_open() { [ -n "$(popups)" ]; }
no_popup() { [ -z "$(popups)" ]; }
quit_by_menu() {
    xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
    xdotool key --window "$wid" alt+f
    wait_until "no file menu" popup_open
    xdotool key Up Return
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" -eq 0 ] || fail "exit status $status"
}
sjis() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }

# Places of the controls in the client area.
ADD_SAVE="$((201 + 1 + 52 + 37)) $((1 + 144 + 12))"
CHANGE_SAVE="$((201 + 1 + 127 + 37)) $((1 + 144 + 12))"
NEW_RECORD="$((201 + 1 + 27 + 12)) $((1 + 144 + 12))"
OPEN_SCORE="$((201 + 1 + 2 + 11)) $((1 + 96 + 11))"
ARTIST="$((201 + 1 + 80 + 100)) $((1 + 2 + 10))"
TITLE="$((201 + 1 + 80 + 100)) $((1 + 22 + 10))"
CATEGORY="$((201 + 1 + 368 + 30)) $((1 + 2 + 10))"
MEMO="$((201 + 1 + 200)) $((1 + 42 + 40))"
DRIVES="$((678 + 1 + 1 + 60)) $((1 + 17 + 9))"
DIRECTORIES="$((678 + 40)) $((1 + 36 + 40))"
FIRST_FILE="$((678 + 40)) $((1 + 36 + 84 + 3 + 9))"

# ---------------------------------------------------------------- first run

start
attach
[ -f "$catalogue" ] || fail "no catalogue file"
[ ! -s "$catalogue" ] || fail "catalogue not empty"
[ ! -e "$prog/fretmara.ini" ] || fail "settings file created"
# The window, frame included, sits in the middle of the desktop.
if [ -n "$wm_pid" ]; then
    extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r left right top bottom <<<"$extents"
    cx=$((wx - left + (WIDTH + left + right) / 2))
    cy=$((wy - top + (HEIGHT + top + bottom) / 2))
    [ "$cx" -ge 638 ] && [ "$cx" -le 642 ] && [ "$cy" -ge 398 ] && [ "$cy" -le 402 ] ||
        fail "window centre at $cx,$cy"
    pass "window centred with its frame"
fi
shot first-run
quit_by_menu
[ ! -s "$catalogue" ] || fail "closing wrote the catalogue"
[ ! -e "$prog/fretmara.ini" ] || fail "closing wrote settings"
pass "first run"

# ---------------------------------------------------------------- adding a score

# The usual way a score enters the catalogue: the board is on the artist's
# folder, double-click the file in add mode, add-save. The settings file
# holds its folder as Shift-JIS, as the program writes it.
printf '[folder]\r\ndefault=%s\r\n' "$work/scores/ギター弾き" | iconv -f UTF-8 -t CP932 > "$prog/fretmara.ini"
start
attach
# The shell pane reads the folder in the background, and each change it
# sees reads the board's file list again: let the window settle first.
settled 678 37 366 417
xdotool mousemove --sync $(at $FIRST_FILE) click --repeat 2 --delay 80 1
wait_until "the file not taken" settled 201 1 473 172
shot file-taken
click $ADD_SAVE
wait_until "nothing added" test -s "$catalogue"
shot added
quit_by_menu
{ printf '3,"ギター弾き ","練習曲 1 ","%s",\r\n' "$work/scores/ギター弾き/練習曲 1.pdf" |
    iconv -f UTF-8 -t CP932; } > "$work/expected.csv"
cmp -s "$catalogue" "$work/expected.csv" ||
    fail "catalogue holds [$(iconv -f CP932 -t UTF-8 "$catalogue")], expected [$(iconv -f CP932 -t UTF-8 "$work/expected.csv")]"
pass "a score added from the folder board"

# ---------------------------------------------------------------- typed text

# Characters as Linux input methods give them (WAVE DASH, MINUS SIGN, ...)
# are stored as the bytes of the same characters in the code page. Each
# character gets a key of its own before the program starts: xdotool would
# otherwise remap a key for it while typing, and the program may read that
# key before it has seen the new mapping.
free_keys=($(xmodmap -pke | awk 'NF == 3 && $2 > 8 { print $2 }'))
i=0
for ch in 〜 − 練 習 曲 ‖ £; do
    code=$(printf '%s' "$ch" | iconv -f UTF-8 -t UTF-32BE | od -An -tx1 | tr -d ' \n' | sed 's/^0*//')
    xmodmap -e "keycode ${free_keys[$i]} = U$code U$code"
    i=$((i + 1))
done
: > "$catalogue"
rm -f "$prog/fretmara.ini"
start
attach
click $ARTIST
xdotool type --delay 60 'A〜B−C'
click $TITLE
xdotool type --delay 60 '練習曲‖£'
click $ADD_SAVE
wait_until "nothing added" test -s "$catalogue"
shot typed
quit_by_menu
{ printf '3,"A'; printf '\x81\x60'; printf 'B'; printf '\x81\x7C'; printf 'C ","'
  sjis '練習曲'; printf '\x81\x61\x81\x92 ",'; printf '%s' "$prompt_sjis"; printf ',\r\n'; } > "$work/expected.csv"
cmp -s "$catalogue" "$work/expected.csv" ||
    fail "typed text stored as [$(od -An -tx1 "$catalogue" | tr -d '\n')]"
pass "typed JIS-style characters stored as code page bytes"

# ---------------------------------------------------------------- the find bar

# Ctrl+F, then a title typed in hiragana: the list keeps only the record
# whose title is in katakana, so a click on its first row loads that
# record, and a memo changed and saved is that record's. The kana get keys
# of their own before the start, as above.
for ch in ろ び ん; do
    code=$(printf '%s' "$ch" | iconv -f UTF-8 -t UTF-32BE | od -An -tx1 | tr -d ' \n' | sed 's/^0*//')
    xmodmap -e "keycode ${free_keys[$i]} = U$code U$code"
    i=$((i + 1))
done
{ printf '0,"あいみょん ","マリーゴールド ",/s/a.pdf,\r\n'
  printf '1,"スピッツ ","ロビンソン ",/s/b.pdf,"カポ2"\r\n'
  printf '0,"米津玄師 ","Lemon ",/s/c.pdf,\r\n'; } | iconv -f UTF-8 -t CP932 > "$catalogue"
start
attach
settled 202 173 470 236
before=$(pixels $(at 202 173) 470 236)
xdotool key ctrl+f
xdotool type --delay 80 'ろびん'
wait_until "the list did not change" test "$(pixels $(at 202 173) 470 236)" != "$before"
settled 202 173 470 236
shot find-typed
click 300 197 # the list's first row
click $MEMO
xdotool key ctrl+End
xdotool type --delay 40 'x'
stamp=$(stat -c %i "$catalogue")
click $CHANGE_SAVE
wait_until "nothing saved" test "$(stat -c %i "$catalogue")" != "$stamp"
quit_by_menu
saved=$(iconv -f CP932 -t UTF-8 "$catalogue")
grep -q '^1,"スピッツ ","ロビンソン ",/s/b.pdf,"\{0,1\}カポ2x' <<<"$saved" &&
    grep -q '^0,"あいみょん ","マリーゴールド ",/s/a.pdf,' <<<"$saved" &&
    grep -q '^0,"米津玄師 ","Lemon ",/s/c.pdf,' <<<"$saved" ||
    fail "after the search the catalogue holds [$saved]"
pass "a title found by typing its kana in the find bar"

# ---------------------------------------------------------------- the mouse wheel

# A wheel turned over the category box while the list has the focus changes
# nothing: the change-save stores the category as it was.
before=$(od -An -tx1 "$catalogue")
start
attach
xdotool mousemove --sync $(at 300 300) # over the list, which takes the focus
xdotool mousemove --sync $(at $CATEGORY) click 5 click 5
stamp=$(stat -c %i "$catalogue") # every save puts a new file in the old one's place
click $CHANGE_SAVE
wait_until "nothing saved" test "$(stat -c %i "$catalogue")" != "$stamp"
quit_by_menu
[ "$(od -An -tx1 "$catalogue")" = "$before" ] || fail "the wheel changed the category"
pass "wheel over an unfocused box"

# ---------------------------------------------------------------- the desktop's opener

# The score opens through the opener on PATH, its path as one file URL; an
# opener that reports failure is told to the user.
cat > "$work/bin/xdg-open" <<'EOF'
#!/bin/sh
printf '%s\n' "$@" > "$OPENER_RECORD"
exit "${OPENER_STATUS:-0}"
EOF
chmod +x "$work/bin/xdg-open"
{ printf '0,"ギター弾き ","練習曲 1 ","%s",\r\n' "$work/scores/ギター弾き/練習曲 1.pdf" |
    iconv -f UTF-8 -t CP932; } > "$catalogue"
start env PATH="$work/bin:$PATH" OPENER_RECORD="$work/opened" OPENER_STATUS=0
attach
click $OPEN_SCORE
wait_until "nothing opened" test -s "$work/opened"
[ "$(cat "$work/opened")" = "file://$work/scores/%E3%82%AE%E3%82%BF%E3%83%BC%E5%BC%BE%E3%81%8D/%E7%B7%B4%E7%BF%92%E6%9B%B2%201.pdf" ] ||
    fail "the opener got [$(cat "$work/opened" 2>/dev/null)]"
[ -z "$(message_box)" ] || fail "a message after a successful open"
quit_by_menu
pass "the score opened through xdg-open"

start env PATH="$work/bin:$PATH" OPENER_RECORD="$work/opened" OPENER_STATUS=3
attach
click $OPEN_SCORE
wait_for message_box "message that the score could not be opened"
shot open-failed
xdotool windowactivate --sync "$found" key Return
wait_until "the box stays" test -z "$(message_box)"
quit_by_menu
pass "a failed open is told"

# ---------------------------------------------------------------- a catalogue from Windows

# A catalogue the Windows program wrote names its files as Windows paths; the
# files were copied here (one name changed in case on the way). Opening a
# record tells which stored path names no file; 楽譜の確認… then 名前で探す…
# over the copied folder points every record at its file here.
mkdir -p "$work/win/スピッツ" "$work/win/Beatles"
printf 'x' > "$work/win/スピッツ/ロビンソン.pdf"
printf 'x' > "$work/win/Beatles/yesterday.pdf"
{ printf '1,"スピッツ ","ロビンソン ","D:\\楽譜\\スピッツ\\ロビンソン.pdf","カポ2"\r\n'
  printf '0,"Beatles ","Yesterday ","\\\\NAS\\scores\\Beatles\\Yesterday.pdf",\r\n'; } |
    iconv -f UTF-8 -t CP932 > "$catalogue"
: > "$work/opened"
start env PATH="$work/bin:$PATH" OPENER_RECORD="$work/opened" OPENER_STATUS=0
attach
click $OPEN_SCORE
wait_for message_box "message that the score is not here"
shot windows-not-found
xdotool windowactivate --sync "$found" key Return
wait_until "the box stays" test -z "$(message_box)"
[ ! -s "$work/opened" ] || fail "the opener got [$(cat "$work/opened")] for a missing score"
named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true; }
check_list() { named '楽譜の確認'; }
folder_chooser() { named '見つからない楽譜を探すフォルダー'; }
xdotool windowactivate --sync "$wid" key alt+f
wait_until "no file menu" popup_open
xdotool key Down Down Return
wait_for check_list "list of missing scores"
shot windows-missing
xdotool windowactivate --sync "$found" key alt+n
wait_for folder_chooser "folder chooser"
xdotool windowactivate --sync "$found" key ctrl+a
xdotool type --delay 40 "$work/win"
xdotool key Return
wait_until "no review of the relink" sh -c "[ -n \"\$(xdotool search --onlyvisible --name '^楽譜の確認\$')\" ]"
wait_for check_list "review of the relink"
shot windows-review
xdotool windowactivate --sync "$found" key Return
relinked=$(printf '%s' "$work/win/スピッツ/ロビンソン.pdf" | iconv -f UTF-8 -t CP932)
wait_until "not relinked" grep -qF "$relinked" "$catalogue"
click $OPEN_SCORE
wait_until "nothing opened" test -s "$work/opened"
shot windows-brought-over
quit_by_menu
{ printf '0,"Beatles ","Yesterday ",%s,\r\n' "$work/win/Beatles/yesterday.pdf"
  printf '1,"スピッツ ","ロビンソン ",%s,"カポ2"\r\n' "$work/win/スピッツ/ロビンソン.pdf"; } |
    iconv -f UTF-8 -t CP932 > "$work/expected.csv"
cmp -s "$catalogue" "$work/expected.csv" ||
    fail "catalogue holds [$(iconv -f CP932 -t UTF-8 "$catalogue")], expected [$(iconv -f CP932 -t UTF-8 "$work/expected.csv")]"
grep -q "yesterday.pdf" "$work/opened" || fail "the opener got [$(cat "$work/opened")]"
pass "a catalogue from Windows brought over by name"

# ---------------------------------------------------------------- two windows

# Two copies of the program on one catalogue. The idle window follows a
# record the other adds; a window that saves before it has noticed a change
# takes that change in instead of writing over it.
other_window() {
    local w
    for w in $(windows); do
        [ "$w" != "$wid_a" ] && [ "$(width_of "$w")" -ge 1000 ] && { echo "$w"; return; }
    done
    true
}
grid_b() { use_window "$wid_b" >/dev/null; pixels $(at 210 185) 450 190; }
add_record() {
    click $NEW_RECORD
    click $ARTIST
    xdotool type --delay 40 "$1"
    click $TITLE
    xdotool type --delay 40 "$2"
}
{ printf '0,"ギター弾き ","練習曲 1 ","%s",\r\n' "$work/scores/ギター弾き/練習曲 1.pdf" |
    iconv -f UTF-8 -t CP932; } > "$catalogue"
start
attach
wid_a=$wid
pid_a=$app_pid
start
pid_b=$app_pid
wait_for other_window "second window"
wid_b=$found
# One above the other, so that the lower window's list stays in sight.
xdotool windowmove --sync "$wid_a" 0 0 windowmove --sync "$wid_b" 0 330
use_window "$wid_b"
settled 210 185 450 190
before=$(grid_b)
use_window "$wid_a"
add_record Alpha one
click $ADD_SAVE
wait_until "nothing added" grep -q Alpha "$catalogue"
# It follows about a fifth of a second after the save. The log tells when it
# took more than two seconds, and where the window was if it never did.
saved_at=$(date +%s%N)
followed=""
for _ in $(seq $patience); do
    [ "$(grid_b)" != "$before" ] && { followed=$((($(date +%s%N) - saved_at) / 1000000)); break; }
    sleep 0.1
done
if [ -z "$followed" ]; then
    use_window "$wid_b"
    echo "the lower window: client at $wx,$wy, ${WIDTH}x$HEIGHT; $(xprop -id "$wid_b" _NET_WM_STATE)"
    echo "its list before the save and now: $before / $(grid_b)"
    fail "the other window's list did not follow"
fi
[ "$followed" -le 2000 ] || echo "note: the other window's list followed $followed ms after the save"
shot two-windows
# Gamma is saved in the upper window, and at once Beta in the lower one,
# before it can have noticed Gamma.
use_window "$wid_b"
add_record Beta two
use_window "$wid_a"
add_record Gamma three
click $ADD_SAVE
use_window "$wid_b"
click $ADD_SAVE
wait_until "the second add not saved" grep -q Beta "$catalogue"
# A new record started in the upper window stays one while the lower window
# saves: the reload that follows keeps the add mode, and what is typed after
# it is stored as the new record, once.
# Its list is filtered to its own last add, so the status bar tells that it
# has read the other's save.
status_a() { use_window "$wid_a" >/dev/null; pixels $(at 0 $((HEIGHT - menu - 19))) 600 18; }
use_window "$wid_a"
click $NEW_RECORD
before=$(status_a)
use_window "$wid_b"
add_record Delta four
click $ADD_SAVE
wait_until "the lower window's add not saved" grep -q Delta "$catalogue"
wait_until "the upper window did not read the other's save" test "$(status_a)" != "$before"
use_window "$wid_a"
click $ARTIST
xdotool type --delay 40 Epsilon
click $TITLE
xdotool type --delay 40 five
shot new-record-kept
click $ADD_SAVE
wait_until "the new record typed after the reload not saved" grep -q Epsilon "$catalogue"
for pid in "$pid_a" "$pid_b"; do
    app_pid=$pid
    for w in "$wid_a" "$wid_b"; do
        [ "$(xdotool getwindowpid "$w" 2>/dev/null)" = "$pid" ] && use_window "$w"
    done
    quit_by_menu
done
for name in ギター弾き Alpha Gamma Beta Delta Epsilon; do
    [ "$(iconv -f CP932 -t UTF-8 "$catalogue" | grep -c "\"$name ")" -eq 1 ] ||
        fail "$name not once in [$(iconv -f CP932 -t UTF-8 "$catalogue")]"
done
[ "$(wc -l < "$catalogue")" -eq 6 ] || fail "catalogue [$(iconv -f CP932 -t UTF-8 "$catalogue")]"
pass "two windows on one catalogue"

# ---------------------------------------------------------------- a name Shift-JIS cannot hold

# The board on "Björk" (the settings file already UTF-8, the catalogue
# still Shift-JIS: each file says what it is): double-clicking "Jóga.pdf" offers the switch to
# UTF-8; "Yes", the default button, switches the catalogue (its Shift-JIS
# bytes kept beside it) and takes the file; the add-save stores the name.
mkdir -p "$work/scores/Björk"
printf 'x' > "$work/scores/Björk/Jóga.pdf"
printf '\xEF\xBB\xBF[folder]\r\ndefault=%s\r\n' "$work/scores/Björk" > "$prog/fretmara.ini"
cp "$catalogue" "$work/before-switch.csv"
start
attach
settled 678 37 366 417
# The first record's folder is the board's at start: the shell pane's
# tree, rooted at the default folder, moves the board to "Björk".
click $((678 + 228 + 40)) 9
wait_until "the board not on Björk" settled 678 37 228 417
click $NEW_RECORD # a record is loaded at start: add mode first
xdotool mousemove --sync $(at $FIRST_FILE) click --repeat 2 --delay 80 1
wait_for question_box "offer of UTF-8"
shot unicode-offer
xdotool windowactivate --sync "$found" key Return
wait_until "the file not taken" settled 201 1 473 172
click $ADD_SAVE
wait_until "nothing added" grep -q 'Jóga' "$catalogue"
shot unicode-added
quit_by_menu
[ "$(head -c 3 "$catalogue" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the catalogue is not UTF-8"
cmp -s "$prog/楽譜一覧.sjis.csv" "$work/before-switch.csv" || fail "the Shift-JIS copy differs"
[ "$(grep -c '"Björk ","Jóga "' "$catalogue")" -eq 1 ] || fail "Jóga not stored: [$(cat "$catalogue")]"
[ "$(grep -c '"ギター弾き "' "$catalogue")" -eq 1 ] || fail "the records before lost in the switch"
pass "a name Shift-JIS cannot hold, after the switch to UTF-8"
# The switch locked the settings file as root; the next runs are an
# ordinary user's, whose first settings save makes its own lock file.
rm -f "$prog/.fretmara.ini.lock"

# ---------------------------------------------------------------- start folders

# Started in a folder it cannot read (as an ordinary user: root reads
# everything) or in one that is gone: one error box, then the window comes
# up; the drive box still moves the board to "/", where it can be made the
# default folder.
: > "$catalogue" # no record to move the board at start
runner=()
if [ "$(id -u)" -eq 0 ]; then
    runner=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$work")
    chmod 777 "$prog"
    chmod 666 "$catalogue"
fi
for how in unreadable deleted; do
    rm -f "$prog/fretmara.ini"
    start_dir="$work/start-$how"
    mkdir -p "$start_dir"
    if [ "$how" = unreadable ]; then
        chmod 311 "$start_dir"
        start "${runner[@]}"
    else
        (cd "$start_dir" && rmdir "$start_dir" && exec "${runner[@]}" "$prog/fretmara") &
        app_pid=$!
    fi
    wait_for message_box "error box for the $how start folder"
    shot "start-$how"
    xdotool windowactivate --sync "$found" key Return
    attach
    click $DRIVES
    wait_until "no drive list" popup_open
    xdotool key Home Return
    wait_until "the drive list stays" no_popup
    click $DIRECTORIES 3
    wait_until "no folder menu" popup_open
    xdotool key Down Return
    wait_for question_box "question for the default folder"
    xdotool windowactivate --sync "$found" key Return
    wait_until "no default folder stored" test -s "$prog/fretmara.ini"
    shot "start-$how-moved"
    quit_by_menu
    grep -q $'^default=/\r$' "$prog/fretmara.ini" ||
        fail "after the $how start the board did not reach / ($(cat "$prog/fretmara.ini" 2>/dev/null))"
    pass "$how start folder"
    start_dir=""
done

echo "e2e: $passed passed, 0 failed"
