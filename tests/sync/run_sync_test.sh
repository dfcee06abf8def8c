#!/usr/bin/env bash
# Two real Syncthing instances on this machine carry two copies of the
# program folder between two "computers", A and B. Each computer is driven by
# sync_peer, and in the last case by the real window: saves made at about
# the same time on both sides give Syncthing's conflict copies, and no record
# saved on either side may be lost, come back after a delete, or stand twice.
#
#   run_sync_test.sh <fretmara executable> <sync_peer executable>
#
# With SYNC_SHOTS=<folder> it leaves screenshots of the two windows there;
# with SYNC_KEEP=<folder> it leaves its folders and logs there.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 <fretmara executable> <sync_peer executable>" >&2
    exit 64
fi
for tool in syncthing curl; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/install-deps installs it)"
        exit 0
    fi
done
exe=$(readlink -f "$1")
peer_exe=$(readlink -f "$2")
[ -x "$exe" ] || { echo "FAIL: no program at $1"; exit 1; }
[ -x "$peer_exe" ] || { echo "FAIL: no sync_peer at $2"; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C.UTF-8

work=$(mktemp -d -t fretmara-sync.XXXXXX)
chmod 755 "$work"
catalogue_name=楽譜一覧.csv
sides=(A B)
declare -A other=([A]=B [B]=A) computer=([A]=aaaaaaaa [B]=bbbbbbbb)
declare -A dev_id gui_port listen_port api_key st_pid peer_pid peer_in peer_out win_pid
# The shared folder the helpers below act on: its Syncthing id and its
# folder on each side ($work/<side>/<folder>).
folder_id=fretmara-program
folder=program
mon_pid=""
x_started=""
start_ns=$(date +%s%N)

# Kept so that a failure inside a function whose output goes to a file is
# still told.
exec {say}>&1
log() { printf '%s\n' "$*" >&"$say"; }

# With --no-restart Syncthing runs as one process; should it start others,
# they go with it.
children_of() { cat /proc/"$1"/task/*/children 2>/dev/null || true; }
cleanup() {
    local s p
    set +e
    for s in "${sides[@]}"; do
        for p in "${win_pid[$s]:-}" "${peer_pid[$s]:-}"; do
            [ -n "$p" ] && kill "$p" 2>/dev/null
        done
    done
    [ -n "$mon_pid" ] && kill "$mon_pid" 2>/dev/null
    for s in "${sides[@]}"; do
        p=${st_pid[$s]:-}
        [ -n "$p" ] || continue
        # shellcheck disable=SC2046 # one process id a word
        kill -TERM $(children_of "$p") "$p" 2>/dev/null
    done
    for s in "${sides[@]}"; do
        p=${st_pid[$s]:-}
        [ -n "$p" ] || continue
        for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
        # shellcheck disable=SC2046 # one process id a word
        kill -KILL $(children_of "$p") "$p" 2>/dev/null
        wait "$p" 2>/dev/null
    done
    [ -n "$x_started" ] && stop_x_server
    if [ -n "${SYNC_KEEP:-}" ]; then
        mkdir -p "$SYNC_KEEP" && cp -a "$work/." "$SYNC_KEEP/" && log "the folders and logs are in $SYNC_KEEP"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

failed=""
fail() {
    # Only the first failure is told: what follows from it would hide it.
    [ -z "$failed" ] || exit 1
    failed=1
    log "FAIL: $*"
    local s
    for s in "${sides[@]}"; do
        if [ -s "$work/$s/syncthing.log" ]; then
            log "--- the last of Syncthing $s's log:"
            tail -n 8 "$work/$s/syncthing.log" >&"$say"
        fi
        if [ -s "$work/$s/peer.log" ]; then
            log "--- the last of computer $s's sync_peer log:"
            tail -n 12 "$work/$s/peer.log" >&"$say"
        fi
        if [ -d "$work/$s/$folder" ]; then
            log "--- computer $s's folder:"
            (cd "$work/$s/$folder" && find . -path ./.stfolder -prune -o -type f -printf '%TT %8s %p\n' | sort -k3) >&"$say"
        fi
    done
    exit 1
}
# Seconds since a date +%s%N, to a tenth.
elapsed() {
    local t=$((($(date +%s%N) - $1) / 100000000))
    echo "$((t / 10)).$((t % 10))"
}

# wait_for <tenths of a second> <what> <command...>: polls the condition.
wait_for() {
    local limit=$1 what=$2
    shift 2
    for _ in $(seq "$limit"); do
        "$@" && return 0
        sleep 0.1
    done
    fail "$what"
}

# ---------------------------------------------------------------- Syncthing

used_ports=" "
# free_port <variable>: a port nothing listens on, not handed out before.
free_port() {
    local p
    while :; do
        p=$((20000 + RANDOM % 40000))
        case $used_ports in *" $p "*) continue ;; esac
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
            used_ports+="$p "
            printf -v "$1" '%d' "$p"
            return
        fi
    done
}

# rest <side> <method> <path> [json]
rest() {
    local s=$1 method=$2 path=$3
    local args=(-sS --fail --max-time 60 -X "$method" -H "X-API-Key: ${api_key[$s]}")
    [ $# -ge 4 ] && args+=(-H 'Content-Type: application/json' --data "$4")
    curl "${args[@]}" "http://127.0.0.1:${gui_port[$s]}$path"
}
# A field of one of Syncthing's JSON answers, read without a JSON tool: the
# fields read here are numbers, booleans or plain strings, each named once.
json_field() { tr -d ' \n' | sed -n "s/.*\"$1\":\"\{0,1\}\([^,\"}]*\).*/\1/p"; }

for s in "${sides[@]}"; do
    mkdir -p "$work/$s"
    syncthing generate --home="$work/$s/home" --no-default-folder >"$work/$s/generate.log" 2>&1 ||
        fail "syncthing generate: $(cat "$work/$s/generate.log")"
    dev_id[$s]=$(syncthing serve --home="$work/$s/home" --device-id 2>/dev/null)
    api_key[$s]=$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')
    free_port "gui_port[$s]"
    free_port "listen_port[$s]"
done
config_version=$(sed -n 's/^<configuration version="\([0-9]*\)".*/\1/p' "$work/A/home/config.xml")

answers() { rest "$1" GET /rest/system/ping >/dev/null 2>&1; }

# Only A is told where B listens; B has A as "dynamic" and takes the
# connection A makes. No discovery, relays, NAT traversal, upgrades or
# reports: nothing leaves 127.0.0.1. B starts first: A's first dial then
# finds it listening, where a failed one would be tried again only seconds
# later.
t0=$(date +%s%N)
for s in B A; do
    o=${other[$s]}
    address=dynamic
    [ "$s" = A ] && address="tcp://127.0.0.1:${listen_port[$o]}"
    cat >"$work/$s/home/config.xml" <<EOF
<configuration version="$config_version">
    <device id="${dev_id[$s]}" name="$s" compression="metadata" introducer="false">
        <address>dynamic</address>
    </device>
    <device id="${dev_id[$o]}" name="$o" compression="metadata" introducer="false">
        <address>$address</address>
    </device>
    <gui enabled="true" tls="false" debugging="false">
        <address>127.0.0.1:${gui_port[$s]}</address>
        <apikey>${api_key[$s]}</apikey>
    </gui>
    <options>
        <listenAddress>tcp://127.0.0.1:${listen_port[$s]}</listenAddress>
        <globalAnnounceEnabled>false</globalAnnounceEnabled>
        <localAnnounceEnabled>false</localAnnounceEnabled>
        <relaysEnabled>false</relaysEnabled>
        <natEnabled>false</natEnabled>
        <startBrowser>false</startBrowser>
        <urAccepted>-1</urAccepted>
        <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
        <crashReportingEnabled>false</crashReportingEnabled>
        <reconnectionIntervalS>1</reconnectionIntervalS>
        <setLowPriority>false</setLowPriority>
    </options>
</configuration>
EOF
    STNODEFAULTFOLDER=1 STNOUPGRADE=1 STNORESTART=1 \
        syncthing serve --home="$work/$s/home" --no-browser --no-restart --no-upgrade \
        --no-default-folder --logflags=3 >"$work/$s/syncthing.log" 2>&1 &
    st_pid[$s]=$!
    wait_for 300 "Syncthing $s does not answer" answers "$s"
done
connected() {
    rest "$1" GET /rest/system/connections 2>/dev/null | tr -d ' \n' |
        grep -q "\"${dev_id[${other[$1]}]}\":{[^}]*\"connected\":true"
}
folder_idle() {
    [ "$(rest "$1" GET "/rest/db/status?folder=$folder_id" 2>/dev/null | json_field state)" = idle ]
}
# share_folder: makes $work/<side>/$folder the folder $folder_id on both
# sides, its watcher at 1 s. Added through the REST API, which fills in
# Syncthing's defaults (maxConflicts 10 among them): a folder read from
# config.xml gets none.
share_folder() {
    local s json
    for s in "${sides[@]}"; do
        mkdir -p "$work/$s/$folder/.stfolder"
        rest "$s" POST /rest/config/folders "{\"id\": \"$folder_id\", \"label\": \"$folder\",
            \"path\": \"$work/$s/$folder\", \"type\": \"sendreceive\", \"fsWatcherEnabled\": true,
            \"fsWatcherDelayS\": 1, \"devices\": [{\"deviceID\": \"${dev_id[A]}\"}, {\"deviceID\": \"${dev_id[B]}\"}]}" >/dev/null
    done
    for s in "${sides[@]}"; do
        wait_for 300 "Syncthing $s does not have the folder $folder ready" folder_idle "$s"
        json=$(rest "$s" GET "/rest/config/folders/$folder_id")
        [ "$(json_field maxConflicts <<<"$json")" = 10 ] && [ "$(json_field fsWatcherDelayS <<<"$json")" = 1 ] ||
            fail "Syncthing $s holds the folder as $json"
    done
}
set_watcher_delay() {
    local s
    for s in "${sides[@]}"; do
        rest "$s" PATCH "/rest/config/folders/$folder_id" "{\"fsWatcherDelayS\": $1}" >/dev/null
    done
    # The folder restarts with its new configuration.
    for s in "${sides[@]}"; do
        wait_for 100 "Syncthing $s did not restart the folder" folder_idle "$s"
        [ "$(rest "$s" GET "/rest/config/folders/$folder_id" | json_field fsWatcherDelayS)" = "$1" ] ||
            fail "Syncthing $s did not take the watcher delay $1"
    done
}

for s in "${sides[@]}"; do wait_for 300 "Syncthing $s is not connected to ${other[$s]}" connected "$s"; done
share_folder
log "Syncthing A and B connected over 127.0.0.1, the folder shared, in $(elapsed "$t0") s"

# Both report the folder idle with nothing to pull or failed, each has all
# the other has, and both agree on what the folder holds.
in_sync() {
    local s o status completion
    local -A global=()
    for s in "${sides[@]}"; do
        o=${other[$s]}
        status=$(rest "$s" GET "/rest/db/status?folder=$folder_id") || return 1
        [ "$(json_field state <<<"$status")" = idle ] || return 1
        [ "$(json_field needTotalItems <<<"$status")" = 0 ] || return 1
        [ "$(json_field pullErrors <<<"$status")" = 0 ] || return 1
        completion=$(rest "$s" GET "/rest/db/completion?folder=$folder_id&device=${dev_id[$o]}") || return 1
        [ "$(json_field completion <<<"$completion")" = 100 ] || return 1
        [ "$(json_field needItems <<<"$completion")" = 0 ] || return 1
        global[$s]="$(json_field globalFiles <<<"$status")/$(json_field globalBytes <<<"$status")"
    done
    [ "${global[A]}" = "${global[B]}" ]
}

# Every conflict copy that turns up in any of the shared folders is noted by
# name. The computers merge one within about 0.1 s (into the versions
# folder, under a name of its own), so the folders are looked at every
# 0.02 s, without starting a process each time.
seen="$work/conflicts-seen"
mkfifo "$work/nap"
(
    exec {nap}<>"$work/nap"
    declare -A noted=()
    while :; do
        for f in "$work"/[AB]/*/*.sync-conflict-*; do
            [ -e "$f" ] || continue
            f=${f##*/}
            [ -n "${noted[$f]:-}" ] && continue
            noted[$f]=1
            printf '%s\n' "$f"
        done
        read -r -t 0.02 -u "$nap" _ || true
    done
) >"$seen" &
mon_pid=$!
conflicts_seen() { sort -u "$seen" | wc -l; }
other_conflicts_seen() { sort -u "$seen" | grep -vc '^楽譜一覧\.sync-conflict-.*\.csv$' || true; }
# How many conflict copies the computers say they merged.
copies_merged() {
    cat "$work"/[AB]/peer.log 2>/dev/null | sed -n 's/.*merged \([0-9]*\) copies.*/\1/p' |
        awk '{ n += $1 } END { print n + 0 }'
}
catalogue_of() { echo "$work/$1/$folder/$catalogue_name"; }
# The catalogue file as text: Shift-JIS, lines ending CRLF.
file_lines() { iconv -f CP932 -t UTF-8 "$(catalogue_of "$1")" | tr -d '\r'; }
unmerged_copies() {
    local f
    for f in "$work"/[AB]/"$folder"/楽譜一覧.sync-conflict-*; do [ -e "$f" ] && return 0; done
    return 1
}
# The files of the folder on both sides, with sizes and times.
folder_state() {
    (cd "$work" && find "A/$folder" "B/$folder" -path '*/.stfolder' -prune -o -type f -printf '%P %s %T@\n' | sort | md5sum)
}

# settled <tenths of a second> <what> <check> <report>: waits until the
# check holds (the computers hold what they must, both catalogue files the
# same, no conflict copy left unmerged) and Syncthing has both sides in
# sync, then that state holds over a second. Each side is rescanned first:
# a change its watcher has not reported yet (at 10 s that can be a while)
# is then counted in. The report tells what is wrong when it gives up.
settled() {
    local limit=$1 what=$2 check=$3 report=$4 deadline last="" now
    deadline=$(($(date +%s%N) + limit * 100000000))
    while [ "$(date +%s%N)" -lt "$deadline" ]; do
        if "$check" && cmp -s "$(catalogue_of A)" "$(catalogue_of B)" && ! unmerged_copies; then
            rest A POST "/rest/db/scan?folder=$folder_id" >/dev/null
            rest B POST "/rest/db/scan?folder=$folder_id" >/dev/null
            if in_sync; then
                now=$(folder_state)
                [ "$now" = "$last" ] && return 0
                last=$now
                sleep 1
                continue
            fi
        fi
        last=""
        sleep 0.2
    done
    local text
    text=$("$report")
    cmp -s "$(catalogue_of A)" "$(catalogue_of B)" || text+=$'\n'"  the two catalogue files differ"
    unmerged_copies && text+=$'\n'"  a conflict copy is left unmerged"
    in_sync || text+=$'\n'"  Syncthing does not report both sides in sync"
    fail "$what: not settled in $((limit / 10)) s"$'\n'"$text"
}

# ---------------------------------------------------------------- the two computers

# start_peer <side>: sync_peer on the side's folder, its commands and
# answers through fifos held open here.
start_peer() {
    local s=$1 fd
    rm -f "$work/$s/peer.in" "$work/$s/peer.out"
    mkfifo "$work/$s/peer.in" "$work/$s/peer.out"
    "$peer_exe" "$work/$s/$folder" "${computer[$s]}" <"$work/$s/peer.in" >"$work/$s/peer.out" 2>>"$work/$s/peer.log" &
    peer_pid[$s]=$!
    exec {fd}<>"$work/$s/peer.in"
    peer_in[$s]=$fd
    exec {fd}<>"$work/$s/peer.out"
    peer_out[$s]=$fd
}
# send <side> <field>...: one command, its fields separated by tabs.
send() {
    local s=$1
    shift
    local IFS=$'\t'
    printf '%s\n' "$*" >&"${peer_in[$s]}"
}
# receive <side> <what was asked>: the answer, in $reply.
receive() {
    reply=""
    if ! IFS= read -r -t 30 -u "${peer_out[$1]}" reply; then
        kill -0 "${peer_pid[$1]}" 2>/dev/null || fail "computer $1's sync_peer ended while asked [$2]"
        fail "computer $1 did not answer [$2] in 30 s"
    fi
}
# ask <side> <field>...: sends the command and waits for its answer.
ask() {
    send "$@"
    receive "$1" "${*:2}"
}
# must_be <side> <what was asked> <answer>...: one of these was answered.
must_be() {
    local s=$1 what=$2 a
    shift 2
    for a in "$@"; do [ "$reply" = "$a" ] && return 0; done
    fail "computer $s answered [$reply] to [$what]"
}
# peer_lines <side>: the catalogue lines the computer holds now.
peer_lines() {
    local s=$1
    send "$s" lines
    while :; do
        receive "$s" lines
        case $reply in
        end) return 0 ;;
        line$'\t'*) printf '%s\n' "${reply#line$'\t'}" ;;
        *) fail "computer $s answered [$reply] among its lines" ;;
        esac
    done
}
# quit_peer <side>: it answers quit by exiting, with status 0.
quit_peer() {
    local status=0
    send "$1" quit
    for _ in $(seq 100); do kill -0 "${peer_pid[$1]}" 2>/dev/null || break; sleep 0.1; done
    kill -0 "${peer_pid[$1]}" 2>/dev/null && fail "computer $1's sync_peer did not quit"
    wait "${peer_pid[$1]}" || status=$?
    peer_pid[$1]=""
    [ "$status" -eq 0 ] || fail "computer $1's sync_peer exited with status $status"
}
# both_know <computer>...: both sides hold the journal of each computer, as
# after two computers have shared the folder a while.
journal_of() { echo "$work/$1/$folder/楽譜一覧.journal/$2.txt"; }
journals() { (cd "$work/$1/$folder/楽譜一覧.journal" 2>/dev/null && echo *.txt) || true; }
both_know() {
    local s c
    for s in "${sides[@]}"; do
        for c in "$@"; do [ -f "$(journal_of "$s" "$c")" ] || return 1; done
    done
}

# ---------------------------------------------------------------- what must be there

# The lines either side added and did not change or delete later, and the
# lines that must never be back.
declare -A expect=() gone=()
records=0
added() {
    local l
    for l in "$@"; do
        expect[$l]=1
        records=$((records + 1))
    done
}
removed() { # <old line> [new line]...
    unset "expect[$1]"
    gone[$1]=1
    shift
    local l
    for l in "$@"; do expect[$l]=1; done
}
write_expected() {
    local l
    for l in "${!expect[@]}"; do printf '%s\n' "$l"; done | LC_ALL=C sort >"$work/expected"
}
# holds <side>: the computer holds exactly the expected lines.
holds() {
    peer_lines "$1" >"$work/$1/lines"
    LC_ALL=C sort "$work/$1/lines" | cmp -s - "$work/expected"
}
both_hold_now() { holds A && holds B; }
# difference <side> <file of its lines>: how they differ from the expected.
difference() {
    local s=$1 sorted="$work/$1/lines.sorted" l
    LC_ALL=C sort "$2" >"$sorted"
    LC_ALL=C comm -23 "$work/expected" <(LC_ALL=C sort -u "$sorted") | sed "s/^/  lost on $s: /"
    LC_ALL=C uniq -d "$sorted" | sed "s/^/  twice on $s: /"
    while IFS= read -r l; do
        if [ -n "${gone[$l]:-}" ]; then
            printf '  back on %s: %s\n' "$s" "$l"
        else
            printf '  unknown on %s: %s\n' "$s" "$l"
        fi
    done < <(LC_ALL=C comm -13 "$work/expected" <(LC_ALL=C sort -u "$sorted"))
}
peers_difference() { difference A "$work/A/lines"; difference B "$work/B/lines"; }
# both_hold <tenths of a second> <what>: waits until both computers hold
# the expected lines.
both_hold() {
    local limit=$1 what=$2
    write_expected
    for _ in $(seq $((limit / 2))); do
        both_hold_now && return 0
        sleep 0.2
    done
    fail "$what: the two computers do not hold what was saved:"$'\n'"$(peers_difference)"
}

# ---------------------------------------------------------------- cases

total_rounds=0 total_conflicts=0
case_name="" case_start=0 case_rounds=0 case_records=0 case_seen=0 case_merged=0
begin_case() {
    case_name=$1
    case_rounds=0
    case_records=$records
    case_seen=$(conflicts_seen)
    case_merged=$(copies_merged)
    case_start=$(date +%s%N)
    log "case $case_name"
}
# The conflict copies of a case: each is merged once, by one computer, but
# the windows do not count theirs, and a copy merged at once may never be
# seen; the larger count is the nearer.
report_case() {
    local seen_now=$(($(conflicts_seen) - case_seen)) merged_now=$(($(copies_merged) - case_merged))
    local copies=$((seen_now > merged_now ? seen_now : merged_now))
    total_rounds=$((total_rounds + case_rounds))
    total_conflicts=$((total_conflicts + copies))
    log "  $case_rounds rounds, $((records - case_records)) records, $copies conflict copies" \
        "($seen_now seen in the folders, $merged_now merged by sync_peer), $(elapsed "$case_start") s"
}
end_case() {
    write_expected
    settled "$1" "case $case_name" both_hold_now peers_difference
    # Nothing may be left for the computers to do once both agree.
    local s
    for s in "${sides[@]}"; do
        ask "$s" settle
        case $reply in
        ok$'\t'0$'\t'0) ;;
        ok$'\t'*) log "  note: computer $s still had work after both agreed: [$reply]" ;;
        *) fail "computer $s answered [$reply] to [settle]" ;;
        esac
    done
    both_hold 100 "case $case_name, after settle"
    report_case
}
record_line() { # <side> <case> <n>
    local category=1
    [ "$1" = B ] && category=2
    printf '%s,Artist%s,%s-%s,,/scores/%s-%s-%s.pdf' "$category" "$1" "$2" "$3" "${1,,}" "$2" "$3"
}
# One round: A adds, B adds 0.3 s later, before A's save can have reached it.
add_round() { # <case> <round>
    local la lb
    la=$(record_line A "$1" "$2")
    lb=$(record_line B "$1" "$2")
    ask A add "$la"
    must_be A "add $la" ok
    sleep 0.3
    ask B add "$lb"
    must_be B "add $lb" ok
    added "$la" "$lb"
    case_rounds=$((case_rounds + 1))
}

for s in "${sides[@]}"; do start_peer "$s"; done
for _ in $(seq 300); do both_know "${computer[A]}" "${computer[B]}" && break; sleep 0.1; done
both_know "${computer[A]}" "${computer[B]}" ||
    fail "the computers do not know each other (journals on A: $(journals A); on B: $(journals B))"

# a. Adds 0.3 s apart, each round waited out, the watcher at 1 s.
begin_case "a: both add 0.3 s apart, watcher delay 1 s"
for r in $(seq 10); do
    add_round a "$r"
    both_hold 300 "case a round $r"
done
end_case 300

# b. The same at Syncthing's default watcher delay.
set_watcher_delay 10
begin_case "b: both add 0.3 s apart, watcher delay 10 s"
for r in $(seq 3); do
    add_round b "$r"
    both_hold 600 "case b round $r"
done
end_case 600
set_watcher_delay 1

# c. A change and a delete of one record, and two changes of another, made
# on the two sides at once: a change wins over a delete, two changes keep
# both new lines, the old line is gone.
begin_case "c: change against delete, change against change"
r1=$(record_line A c 1)
r2=$(record_line A c 2)
ask A add "$r1"
must_be A "add $r1" ok
ask A add "$r2"
must_be A "add $r2" ok
added "$r1" "$r2"
both_hold 300 "case c, before the changes"
send A change "$r1" "$r1 changed-on-A"
send B delete "$r1"
receive A "change $r1"
must_be A "change $r1" ok $'ok\tconflict'
receive B "delete $r1"
must_be B "delete $r1" ok $'ok\tconflict'
send A change "$r2" "$r2 changed-on-A"
send B change "$r2" "$r2 changed-on-B"
receive A "change $r2"
must_be A "change $r2" ok $'ok\tconflict'
receive B "change $r2"
must_be B "change $r2" ok $'ok\tconflict'
removed "$r1" "$r1 changed-on-A"
removed "$r2" "$r2 changed-on-A" "$r2 changed-on-B"
case_rounds=1
end_case 300

# d. Both edit while Syncthing is paused on both sides: adds, changes of
# their own records, one record changed on both sides and one changed on
# one side and deleted on the other.
begin_case "d: editing on both while paused"
for s in "${sides[@]}"; do rest "$s" POST /rest/system/pause >/dev/null; done
not_connected() { ! connected "$1"; }
wait_for 100 "Syncthing A still connected after the pause" not_connected A
for s in "${sides[@]}"; do
    for n in 1 2 3; do
        l=$(record_line "$s" d "$n")
        ask "$s" add "$l"
        must_be "$s" "add $l" ok
        added "$l"
    done
    # One it added before the pause and one it added now.
    for old in "$(record_line "$s" a 2)" "$(record_line "$s" d 2)"; do
        ask "$s" change "$old" "$old paused-change"
        must_be "$s" "change $old" ok
        removed "$old" "$old paused-change"
    done
done
both_a=$(record_line A a 1)
ask A change "$both_a" "$both_a changed-on-A"
must_be A "change $both_a" ok
ask B change "$both_a" "$both_a changed-on-B"
must_be B "change $both_a" ok
removed "$both_a" "$both_a changed-on-A" "$both_a changed-on-B"
both_b=$(record_line B a 1)
ask A delete "$both_b"
must_be A "delete $both_b" ok
ask B change "$both_b" "$both_b changed-on-B"
must_be B "change $both_b" ok
removed "$both_b" "$both_b changed-on-B"
case_rounds=1
# Each side's watcher takes in its own saves while the other is away.
sleep 2
for s in "${sides[@]}"; do rest "$s" POST /rest/system/resume >/dev/null; done
end_case 300

# e. More conflicts in a row than the copies Syncthing keeps of a file
# (maxConflicts 10): rounds 1.5 s apart, not waited out.
begin_case "e: 12 rounds in a row, more conflicts than Syncthing keeps"
for r in $(seq 12); do
    add_round e "$r"
    sleep 1.2
done
end_case 600

for s in "${sides[@]}"; do quit_peer "$s"; done
# What the computers held is what the files hold, on both sides.
write_expected
for s in "${sides[@]}"; do
    file_lines "$s" | grep -v '^$' | LC_ALL=C sort | cmp -s - "$work/expected" ||
        fail "computer $s's catalogue file is not what the computers held:"$'\n'"$(file_lines "$s" >"$work/$s/lines"; difference "$s" "$work/$s/lines")"
done

# ---------------------------------------------------------------- the real windows

# Case a once more with the program's own window on both sides, each run
# from its side's copy of a program folder of its own (as a user runs it)
# in a real X server. A window's computer is its machine id (Qt reads
# /var/lib/dbus/machine-id, else /etc/machine-id), so B's runs in a mount
# namespace of its own that shows another id in both places.
folder_id=fretmara-window
folder=window-program
share_folder
for s in "${sides[@]}"; do cp "$exe" "$work/$s/$folder/fretmara"; done
expect=()
gone=()

. "$here/../e2e/xserver.sh"
start_x_server 150 199 || fail "no X server"
x_started=1
shots=${SYNC_SHOTS:-}
[ -z "$shots" ] || mkdir -p "$shots"
shot() { [ -z "$shots" ] || import -window "$1" "$shots/$2.png" 2>/dev/null || true; }

id_b="$work/machine-id-B"
echo 0123456789abcdef0123456789abcdef >"$id_b"
as_b='mount --bind "$1" /etc/machine-id &&
    { [ ! -e /var/lib/dbus/machine-id ] || mount --bind "$1" /var/lib/dbus/machine-id; } && shift && exec "$@"'
b_by_peer=""
# shellcheck disable=SC2016 # expanded by the shell in the namespace
if ! unshare -m --propagation private sh -c "$as_b" sh "$id_b" \
    sh -c '[ "$(cat /etc/machine-id)" = "$1" ] && { [ ! -e /var/lib/dbus/machine-id ] || [ "$(cat /var/lib/dbus/machine-id)" = "$1" ]; }' \
    sh "$(cat "$id_b")" >"$work/unshare.log" 2>&1; then
    b_by_peer=1
    log "note: no mount namespace with another machine id here ($(head -n 1 "$work/unshare.log")):" \
        "B is driven by sync_peer, A by the window"
fi

begin_case "a with the windows: both add 0.3 s apart, watcher delay 1 s"
(cd "$work/A/$folder" && exec ./fretmara) >"$work/A/window.log" 2>&1 &
win_pid[A]=$!
window_sides=(A)
if [ -z "$b_by_peer" ]; then
    (cd "$work/B/$folder" && exec unshare -m --propagation private sh -c "$as_b" sh "$id_b" ./fretmara) \
        >"$work/B/window.log" 2>&1 &
    win_pid[B]=$!
    window_sides+=(B)
else
    start_peer B
fi

# The main window of a process: the wide one titled Fretmara.
width_of() { xdotool getwindowgeometry --shell "$1" 2>/dev/null | sed -n 's/^WIDTH=//p'; }
main_window_of() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$1" --name '^Fretmara$' 2>/dev/null); do
        [ "$(width_of "$w")" -ge 1000 ] && { echo "$w"; return; }
    done
    true
}
# Its menus and drop-down lists: windows it places itself, not tooltips.
popups_of() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' &&
            ! xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP && echo "$w"
    done
    true
}
# Its other framed windows: message boxes.
message_box_of() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        [ "$w" = "${wid[$2]:-}" ] && continue
        xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: no' && { echo "$w"; return; }
    done
    true
}
declare -A wid=()
for s in "${window_sides[@]}"; do
    found=""
    for _ in $(seq 300); do
        found=$(main_window_of "${win_pid[$s]}")
        [ -n "$found" ] && break
        kill -0 "${win_pid[$s]}" 2>/dev/null || fail "window $s ended: $(tail -n 5 "$work/$s/window.log")"
        sleep 0.1
    done
    [ -n "$found" ] || fail "no main window for $s"
    wid[$s]=$found
    [ -z "$wm_pid" ] || wait_for 300 "window $s not framed" sh -c "xprop -id $found _NET_FRAME_EXTENTS | grep -q ="
done
# One above the other, so that each shows its list.
xdotool windowmove --sync "${wid[A]}" 0 0
[ -z "$b_by_peer" ] && xdotool windowmove --sync "${wid[B]}" 0 330
# Each window keeps a journal of its own, which the other side must have
# before the first round, as the computers had above.
two_journals() {
    local a b
    a=$(journals A)
    b=$(journals B)
    [ "$a" = "$b" ] && [ "$(wc -w <<<"$a")" -ge 2 ]
}
for _ in $(seq 300); do two_journals && break; sleep 0.1; done
two_journals || fail "the two sides do not hold a journal of each window (on A: $(journals A);" \
    "on B: $(journals B)): the windows may count as one computer"

# Places in the client area, below the menu bar, as in the e2e test.
use_window() {
    local info
    xdotool windowactivate --sync "${wid[$1]}" 2>/dev/null || true
    info=$(xwininfo -id "${wid[$1]}")
    wx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    wy=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    menu=$(($(sed -n 's/.*Height: *//p' <<<"$info") - 454))
}
at() { echo $((wx + $1)) $((wy + menu + $2)); }
# shellcheck disable=SC2046 # x and y
click() { xdotool mousemove --sync $(at "$1" "$2") click 1; }
ADD_SAVE="$((201 + 1 + 52 + 37)) $((1 + 144 + 12))"
NEW_RECORD="$((201 + 1 + 27 + 12)) $((1 + 144 + 12))"
ARTIST="$((201 + 1 + 80 + 100)) $((1 + 2 + 10))"
TITLE="$((201 + 1 + 80 + 100)) $((1 + 22 + 10))"
# A message either window shows is told and closed; what the files hold is
# checked all the same.
close_messages() {
    local s box
    for s in "${window_sides[@]}"; do
        box=$(message_box_of "${win_pid[$s]}" "$s")
        [ -n "$box" ] || continue
        log "  note: window $s shows a message titled \"$(xdotool getwindowname "$box" 2>/dev/null)\""
        shot root "message-$s-$(date +%s)"
        xdotool windowactivate --sync "$box" key Return 2>/dev/null || true
    done
}
# Types a new record into the window's editor, not saved yet.
type_record() { # <side> <artist> <title>
    use_window "$1"
    click $NEW_RECORD
    click $ARTIST
    xdotool type --delay 30 "$2"
    click $TITLE
    xdotool type --delay 30 "$3"
}
save_record() {
    use_window "$1"
    click $ADD_SAVE
}

# The windows' records are told by their artists (the program makes their
# lines); those B's sync_peer adds, if it drives B, by their lines.
window_artists=()
artist_count() { grep -c "^[0-9]*,\"$2 \"," <<<"$1" || true; }
other_lines() { grep -v -e '^[0-9]*,"Win[AB][0-9]* ",' -e '^$' || true; }
files_hold() {
    local text a
    text=$(file_lines A 2>/dev/null) || return 1
    for a in "${window_artists[@]}"; do [ "$(artist_count "$text" "$a")" = 1 ] || return 1; done
    other_lines <<<"$text" | LC_ALL=C sort | cmp -s - "$work/expected"
}
windows_hold() {
    close_messages
    cmp -s "$(catalogue_of A)" "$(catalogue_of B)" && files_hold
}
windows_difference() {
    local s a text
    for s in "${sides[@]}"; do
        text=$(file_lines "$s" 2>/dev/null) || true
        for a in "${window_artists[@]}"; do
            printf '  %s on %s: %s times\n' "$a" "$s" "$(artist_count "$text" "$a")"
        done
        other_lines <<<"$text" >"$work/$s/lines"
        difference "$s" "$work/$s/lines"
    done
}
for r in 1 2 3; do
    type_record A "WinA$r" "window-a $r"
    window_artists+=("WinA$r")
    if [ -z "$b_by_peer" ]; then
        type_record B "WinB$r" "window-b $r"
        window_artists+=("WinB$r")
        save_record A
        sleep 0.3
        save_record B
        records=$((records + 2))
    else
        save_record A
        sleep 0.3
        l=$(record_line B w "$r")
        ask B add "$l"
        must_be B "add $l" ok
        added "$l"
        records=$((records + 1))
    fi
    case_rounds=$((case_rounds + 1))
    write_expected
    for _ in $(seq 150); do
        windows_hold && break
        sleep 0.2
    done
    windows_hold || fail "windows round $r: the two sides do not hold what was saved:"$'\n'"$(windows_difference)"
done
settled 600 "case a with the windows" windows_hold windows_difference
if [ -n "$shots" ]; then
    shot root windows-merged
    for s in "${window_sides[@]}"; do shot "${wid[$s]}" "window-$s"; done
fi
report_case

# Each window quits through its file menu, as a user would, and ends well.
for s in "${window_sides[@]}"; do
    xdotool windowactivate --sync "${wid[$s]}" 2>/dev/null || true
    xdotool key --window "${wid[$s]}" alt+f
    for _ in $(seq 50); do [ -n "$(popups_of "${win_pid[$s]}")" ] && break; sleep 0.1; done
    xdotool key Up Return
    for _ in $(seq 100); do kill -0 "${win_pid[$s]}" 2>/dev/null || break; sleep 0.1; done
    kill -0 "${win_pid[$s]}" 2>/dev/null && fail "window $s did not quit through its file menu"
    status=0
    wait "${win_pid[$s]}" || status=$?
    win_pid[$s]=""
    [ "$status" -eq 0 ] || fail "window $s exited with status $status"
done
[ -z "$b_by_peer" ] || quit_peer B
window_sides=()
cmp -s "$(catalogue_of A)" "$(catalogue_of B)" && files_hold || fail "the catalogues changed as the windows quit"

others=$(other_conflicts_seen)
[ "$others" -eq 0 ] || log "note: $others conflict copies of other files than the catalogue:" \
    "$(sort -u "$seen" | grep -v '^楽譜一覧\.sync-conflict-.*\.csv$' | tr '\n' ' ')"
log "sync-test: $total_rounds rounds, $records records, $total_conflicts conflict copies, 0 lost, $(elapsed "$start_ns") s"
