#!/usr/bin/env bash
# The real program in a real window, as a user meets it: Xvfb with openbox,
# a fresh process for every run, the generated catalogue beside a copy of
# the executable (the program keeps its catalogue in its own folder), keys
# and clicks sent through XTest and the answer seen through the window's
# damage (bench/xdamage_probe.c). Per catalogue size:
#   start-up   process start to the main window mapped, to its first paint,
#              and to a key typed into the artist filter at once being shown
#   keystroke  key press in the artist filter to the damage settling (last
#              damage before 30 ms without any), the first after start-up
#              apart from the following ones (letters and Backspaces)
#   add-save   release of the click on 追加保存 to the list repainted and
#              the damage settled (the record typed in first, not timed)
#   memory     VmHWM after start-up, after 100 keystrokes and after 10
#              add-saves
#   find bar   Ctrl+F after start-up, then 40 keys in the find bar (Latin
#              letters read as kana, typed and taken back), key press to
#              the damage settling; VmHWM after them
# The program starts in a default folder of 40 score files, as a user's
# would, so its file lists mark the catalogued ones from the start.
# The key typed at once waits for the window to be in its place (the
# program centres it once framed) and for the focus; the probe's click
# holds the button 20 ms. 1000000 records take about ten minutes.
# The catalogue is timed in two orders of its lines: as the program saves
# it (sorted, the record added last at the end: what a user's start-up
# reads) and as generated (no order: a file another tool wrote).
# Figures are median / min / max over the runs; the load average is printed
# before and after. Usage:
#   bench/real_window.sh [-r RUNS] [-b BENCH_BUILD] [-o "ORDERS"] [-m "MODES"]
#                        [RECORDS...]
# (default 5 runs, build-bench, "saved generated", modes "ready session
# find", 10000 100000). Needs
# xvfb, openbox,
# x11-utils and the bench build's fretmara, make_catalogue, xdamage_probe.
set -euo pipefail

runs=5
build=build-bench
orders="saved generated"
modes="ready session find"
while getopts r:b:o:m: opt; do
    case $opt in
    r) runs=$OPTARG ;;
    b) build=$OPTARG ;;
    o) orders=$OPTARG ;;
    m) modes=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(10000 100000)

build=$(realpath "$build")
exe=$build/app/fretmara
maker=$build/bench/make_catalogue
probe=$build/bench/xdamage_probe
for f in "$exe" "$maker" "$probe"; do
    [ -x "$f" ] || { echo "real_window: no $f (build the target benchmarks)" >&2; exit 1; }
done

work=$(mktemp -d)
. "$(dirname "$0")/../tests/e2e/xserver.sh"
cleanup() {
    stop_x_server
    rm -rf "$work"
}
trap cleanup EXIT
HOME=$work start_x_server 191 240
# The program collates in the desktop's locale: a Japanese desktop, as the
# other benchmarks measure (Qt reads the name; no system locale is needed).
locale=${LC_ALL:-ja_JP.UTF-8}
mkdir -p "$work/start" "$work/runtime"
chmod 700 "$work/runtime"

# stats FILE: "median min max count" of the numbers in FILE.
stats() {
    sort -n "$1" | awk '{ a[NR] = $1 } END {
        if (NR == 0) { print "- - - 0"; exit }
        m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
        printf "%.1f %.1f %.1f %d\n", m, a[1], a[NR], NR }'
}
row() { # row LABEL FILE [scale]
    local s
    s=$(stats "$2")
    read -r med min max n <<<"$s"
    if [ -n "${3:-}" ] && [ "$n" != 0 ]; then
        med=$(awk "BEGIN { printf \"%.0f\", $med / $3 }")
        min=$(awk "BEGIN { printf \"%.0f\", $min / $3 }")
        max=$(awk "BEGIN { printf \"%.0f\", $max / $3 }")
    fi
    printf '| %s | %s | %s | %s | %s |\n' "$1" "$med" "$min" "$max" "$n"
}

# A user's score folder, set as the default folder: the window starts in it,
# and its file lists mark the files the catalogue holds, which gathers the
# catalogue's paths at start-up as in a user's session.
mkdir -p "$work/Scores"
for i in $(seq 20); do
    : >"$work/Scores/song $i.gp5"
    : >"$work/Scores/曲 $i.pdf"
done

# fresh_program ORDER-N: a program folder of its own with the pristine catalogue
# and the settings that name the score folder.
fresh_program() {
    rm -rf "$work/program"
    mkdir -p "$work/program"
    cp "$exe" "$work/program/fretmara"
    cp "$work/catalogue-$1.csv" "$work/program/楽譜一覧.csv"
    printf '[folder]\r\ndefault=%s\r\n' "$work/Scores" >"$work/program/fretmara.ini"
}
probe_run() { # probe_run MODE N OUT
    fresh_program "$2"
    (cd "$work/start" && env HOME="$work" XDG_RUNTIME_DIR="$work/runtime" LC_ALL="$locale" \
        "$probe" "$1" "$work/program/fretmara") >"$3"
}

cases=()
for n in "${sizes[@]}"; do
    for order in $orders; do cases+=("$order $n"); done
done
for c in "${cases[@]}"; do
    read -r order n <<<"$c"
    case $order in
    saved) saved=saved ;;
    generated) saved= ;;
    *) echo "real_window: no order $order (saved, generated)" >&2; exit 2 ;;
    esac
    mkdir -p "$work/gen"
    # Sorted as the program sorts in the locale it is started in.
    LC_ALL="$locale" "$maker" "$work/gen" "$n" ${saved:+"$saved"}
    mv "$work/gen/楽譜一覧.csv" "$work/catalogue-$order-$n.csv"
    rm -rf "$work/gen"
    out=$work/out-$order-$n
    mkdir -p "$out"
    load_before=$(cut -d' ' -f1-3 /proc/loadavg)
    for r in $(seq "$runs"); do
        for mode in $modes; do
            probe_run "$mode" "$order-$n" "$out/$mode-$r"
        done
    done
    load_after=$(cut -d' ' -f1-3 /proc/loadavg)
    # pick "KINDS" FIGURE FILE [KEYKIND]: the values of one figure from the
    # runs of those kinds ("ready session"), keys of one kind only if given.
    pick() {
        local files=()
        for k in $1; do
            for f in "$out"/"$k"-*; do [ -e "$f" ] && files+=("$f"); done
        done
        [ ${#files[@]} -gt 0 ] || { : >"$out/$3"; return; }
        cat "${files[@]}" | awk -v f="$2" -v kind="${4:-}" \
            '$1 == f && (kind == "" || $4 == kind) { print $2 }' >"$out/$3"
    }
    pick "ready session find" mapped_ms mapped
    pick ready first_paint_ms paint
    pick ready key_shown_ms shown
    { cat "$out"/ready-* 2>/dev/null || true; } |
        awk '$1 == "key_sent_ms" { s = $2 } $1 == "key_shown_ms" { print $2 - s }' >"$out/shown_after_sent"
    pick session settled_ms settled
    pick session key_first key_first
    pick session key key
    pick session key key_letter letter
    pick session key key_back backspace
    pick session add add
    pick session vmhwm_kb hwm
    pick session vmhwm_startup_kb hwm_startup
    pick session vmhwm_keys_kb hwm_keys
    pick find find_first find_first
    pick find find find_letter letter
    pick find find find_back backspace
    pick find vmhwm_startup_kb hwm_find_startup
    pick find vmhwm_find_kb hwm_find
    echo
    echo "### $n records in $order order, $runs fresh processes of each kind (load average $load_before before, $load_after after)"
    echo
    echo '| real window (Xvfb + openbox) | median | min | max | samples |'
    echo '|---|---|---|---|---|'
    row "start-up: process start to the main window mapped (ms)" "$out/mapped"
    row "start-up: to the first paint of the window (ms)" "$out/paint"
    row "start-up: to a key typed at once shown in the artist filter (ms)" "$out/shown"
    row "  of which from the key sent to it shown (ms)" "$out/shown_after_sent"
    row "start-up: to the last paint before 300 ms without any (ms)" <(awk '{ print $1 - 300 }' "$out/settled")
    row "first keystroke after start-up, key to damage settled (ms)" "$out/key_first"
    row "following keystrokes, all (ms)" "$out/key"
    row "following keystrokes, letters (ms)" "$out/key_letter"
    row "following keystrokes, Backspace (ms)" "$out/key_back"
    row "add-save, click to the list repainted and settled (ms)" "$out/add"
    row "peak memory VmHWM after start-up (MB)" "$out/hwm_startup" 1024
    row "peak memory VmHWM after start-up and 100 keystrokes (MB)" "$out/hwm_keys" 1024
    row "peak memory VmHWM after those and 10 add-saves (MB)" "$out/hwm" 1024
    row "find bar: first keystroke after start-up and Ctrl+F (ms)" "$out/find_first"
    row "find bar: following keystrokes, letters (ms)" "$out/find_letter"
    row "find bar: following keystrokes, Backspace (ms)" "$out/find_back"
    row "find bar: peak memory VmHWM after start-up (MB)" "$out/hwm_find_startup" 1024
    row "find bar: peak memory VmHWM after 40 keystrokes (MB)" "$out/hwm_find" 1024
    if [ -n "${REAL_WINDOW_KEEP:-}" ]; then
        mkdir -p "$REAL_WINDOW_KEEP"
        cp -r "$out" "$REAL_WINDOW_KEEP/"
    fi
done
