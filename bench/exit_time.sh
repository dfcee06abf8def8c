#!/usr/bin/env bash
# Close-to-exit time of the real program as a user meets it: a real X server
# (Xvfb) with a window manager (openbox), the window closed with Alt+F4, the
# time taken from the key press (the start of xdotool) to the end of the
# process. Run by hand:
#   bench/exit_time.sh [fretmara executable] [runs]
# (default build/app/fretmara, 10 runs). Needs xvfb, openbox, xdotool.
# EXIT_BY=menu quits through the file menu's "終了" instead; EXIT_START=folder
# starts the program in that folder (default: a scratch folder);
# EXIT_CATALOGUE=file starts it with a copy of that catalogue; EXIT_SETTLE
# is the wait in seconds between the window showing and the close (1.5).
set -euo pipefail

exe=$(realpath "${1:-build/app/fretmara}")
runs=${2:-10}
[ -x "$exe" ] || { echo "no executable $exe" >&2; exit 1; }

work=$(mktemp -d)
app_pid=""
. "$(dirname "$0")/../tests/e2e/xserver.sh"
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    stop_x_server
    rm -rf "$work"
}
trap cleanup EXIT
HOME=$work start_x_server 141 190

# The program in a folder of its own, so its catalogue is a scratch one.
mkdir -p "$work/program"
cp "$exe" "$work/program/fretmara"
[ -n "${EXIT_CATALOGUE:-}" ] && cp "$EXIT_CATALOGUE" "$work/program/楽譜一覧.csv"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
times=()
for run in $(seq "$runs"); do
    (cd "${EXIT_START:-$work}" && exec "$work/program/fretmara" >/dev/null 2>&1) &
    app_pid=$!
    wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Fretmara$' | head -n 1)
    [ -n "$wid" ] || { echo "no window titled Fretmara" >&2; exit 1; }
    # Let the shell views finish reading their folders (EXIT_SETTLE=0
    # closes at once, while they may still be reading).
    sleep "${EXIT_SETTLE:-1.5}"
    xdotool windowactivate --sync "$wid" 2>/dev/null || true
    case ${EXIT_BY:-key} in
    menu)
        xdotool key --window "$wid" alt+f; sleep 0.5; xdotool key Up; sleep 0.2
        start=$(now_ms); xdotool key Return ;;
    *)
        start=$(now_ms); xdotool key --clearmodifiers alt+F4 ;;
    esac
    wait "$app_pid" || true
    end=$(now_ms)
    app_pid=""
    times+=($((end - start)))
    echo "run $run: $((end - start)) ms"
done

sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2)}')
echo "close to exit over $runs runs: min $(echo "$sorted" | head -n 1) ms," \
    "median $median ms, max $(echo "$sorted" | tail -n 1) ms"
