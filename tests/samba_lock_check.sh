#!/usr/bin/env bash
# The door-list lock between machines: a real Samba server on 127.0.0.1 shares
# a scratch installation, and an SMB client session on the share and a local
# run must wait for each other's lock on byte 0 of tavrell.lck.
#
#   bash tests/samba_lock_check.sh path/to/tavrell examples/bbs
#
# Needs smbd and smbclient (Debian samba, smbclient), strace and script.
# Everything it starts it stops by pid; nothing of the system's Samba
# configuration is read or touched.
set -euo pipefail

tavrell=$(realpath "$1")
example=$(realpath "$2")
scratch=$(mktemp -d)
share="$scratch/share"
smbd_pid=
session_pid=
declare -a failures=()

stop_all() {
  set +e
  [ -n "$session_pid" ] && kill "$session_pid" 2>/dev/null && wait "$session_pid" 2>/dev/null
  if [ -n "$smbd_pid" ]; then
    kill "$smbd_pid" 2>/dev/null
    wait "$smbd_pid" 2>/dev/null
    # The server's per-connection children end with it; any that linger are ours.
    for pid in $(pgrep -f -- "$scratch/smb.conf"); do kill -9 "$pid" 2>/dev/null; done
  fi
  rm -rf "$scratch"
}
trap stop_all EXIT

fail() { failures+=("$1"); echo "FAILED: $1"; }

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

port=
for candidate in $(shuf -i 20000-60000 -n 50); do
  if ! listening "$candidate"; then port=$candidate; break; fi
done
[ -n "$port" ] || { echo "no free port"; exit 1; }

mkdir -p "$share" "$scratch"/state/{lock,state,cache,private,pid,ncalrpc,logs} "$scratch/client"
cat >"$scratch/smb.conf" <<EOF
[global]
  server role = standalone server
  workgroup = TAVRELL
  interfaces = 127.0.0.1
  bind interfaces only = yes
  smb ports = $port
  disable netbios = yes
  server min protocol = NT1
  unix extensions = yes
  map to guest = Bad User
  guest account = $(id -un)
  lock directory = $scratch/state/lock
  state directory = $scratch/state/state
  cache directory = $scratch/state/cache
  private dir = $scratch/state/private
  binddns dir = $scratch/state/private
  pid directory = $scratch/state/pid
  ncalrpc dir = $scratch/state/ncalrpc
  passdb backend = tdbsam:$scratch/state/private/passdb.tdb
  log file = $scratch/state/logs/log.%m
  load printers = no
  printing = bsd
  printcap name = /dev/null
  disable spoolss = yes
  usershare path =
[share]
  path = $share
  guest ok = yes
  read only = no
EOF
cat >"$scratch/client.conf" <<EOF
[global]
  client min protocol = NT1
  client max protocol = NT1
  lock directory = $scratch/client
  state directory = $scratch/client
  cache directory = $scratch/client
  private dir = $scratch/client
EOF

# In a session of its own: on its way out smbd signals its whole process
# group, which would otherwise be this script and whatever called it.
setsid smbd --foreground --no-process-group -s "$scratch/smb.conf" >"$scratch/smbd.log" 2>&1 &
smbd_pid=$!
for _ in $(seq 100); do listening "$port" && break; sleep 0.1; done
listening "$port" || { cat "$scratch/smbd.log"; echo "smbd did not start"; exit 1; }
echo "smbd (pid $smbd_pid) shares $share on 127.0.0.1:$port"

cp -r "$example/." "$share/"
(cd "$share" && "$tavrell" >/dev/null)  # Init mode: makes tavrell.lck
(cd "$share" && "$tavrell" '*03' >/dev/null)  # and a history with one use
count() { sed -n 15p "$share/data/tavrell.dat" | tr -dc 0-9; }  # door 3's use count
# The history's last two lines, as "A | B".
last_two() { tail -n 2 "$share/data/history.csv" | tr -d '\r' | paste -sd'|' | sed 's/|/ | /'; }
# The client stands for a node on another machine: under the lock it reads
# the history, adds a line and writes it back, as any writer there would.
client_appends() {  # LINE MARKER
  send "get data/history.csv $scratch/history.csv"
  send "!printf '%s\\r\\n' '$1' >>$scratch/history.csv"
  send "put $scratch/history.csv data/history.csv"
  send "!echo $2-\$((6 * 7))"
  wait_for "^$2-42" || fail "the client did not write the history back"
}


# One SMB client session on the share, fed through a FIFO. smbclient answers
# promptly only on a terminal, so it runs under script(1).
start_session() {
  rm -f "$scratch/in" "$scratch/out"
  mkfifo "$scratch/in"
  script -qfc "smbclient -s '$scratch/client.conf' //127.0.0.1/share -p $port -N" /dev/null \
    <"$scratch/in" >"$scratch/out" 2>&1 &
  session_pid=$!
  exec 4>"$scratch/in"
}
send() { printf '%s\n' "$1" >&4; }
output() { sed 's/\x1b\[[?0-9;]*[a-zA-Z]//g; s/\r//g' "$scratch/out"; }
wait_for() {  # PATTERN: waits up to 20 s for a line of the session's output
  for _ in $(seq 200); do
    if output | grep -aEq "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}
stop_session() {
  send quit
  exec 4>&-
  wait "$session_pid" || true
  session_pid=
}

start_session
send posix
send "open data/tavrell.lck"
wait_for 'fnum [0-9]+' || { cat "$scratch/out"; echo "the client cannot open tavrell.lck"; exit 1; }
fnum=$(output | sed -n 's/.*fnum \([0-9]*\).*/\1/p' | head -1)

echo "== an SMB client holding byte 0 makes a local run wait"
send "lock $fnum w 0 1"
send '!echo HELD-$((6 * 7))'  # the terminal echoes the command; only the answer says 42
wait_for '^HELD-42' || fail "the client did not get byte 0"
before=$(count)
started=$(date +%s%N)
(cd "$share" && "$tavrell" '*03' >"$scratch/run1" 2>&1; echo "$? $(date +%s%N)" >"$scratch/run1.end") &
run_pid=$!
sleep 2
if ! kill -0 "$run_pid" 2>/dev/null; then fail "the run did not wait for the client's lock"; fi
client_line="2026-01-02,03:04:05,+00:00,9,3,Legend of the Red Dragon,SMB CLIENT,1"
client_appends "$client_line" WRITTEN
send "unlock $fnum 0 1"
wait "$run_pid" || true
read -r status ended <"$scratch/run1.end"
[ "$status" = 0 ] || fail "the run failed: $(cat "$scratch/run1")"
[ "$(count)" -eq $((before + 1)) ] || fail "the run did not count: $before, then $(count)"
# The run appended after the client's line, which it waited for.
case "$(last_two)" in
  "$client_line | "*",$((before + 1))") echo "history: the client's line, then the run's" ;;
  *) fail "the history lost a line: $(last_two)" ;;
esac
echo "the run ended $(((ended - started) / 1000000)) ms after it started; the client unlocked after 2000 ms"

echo "== a local run holding the lock makes the client's lock request wait"
before=$(count)
rm -f "$share/data/.tavrell.dat.tavrell-new"
# Each fsync of the run takes a second longer, all of it under the lock.
(cd "$share" && strace -f -o /dev/null -e trace=fsync -e inject=fsync:delay_exit=1000000 \
  "$tavrell" '*03' >"$scratch/run2" 2>&1; echo "$? $(date +%s%N)" >"$scratch/run2.end") &
run_pid=$!
# The temporary door list appears only once the run holds the lock.
until [ -e "$share/data/.tavrell.dat.tavrell-new" ] || ! kill -0 "$run_pid" 2>/dev/null; do
  sleep 0.01
done
send "lock $fnum w 0 1"
send '!echo GRANTED $(date +%s%N)'
client_line="2026-01-02,03:04:06,+00:00,9,3,Legend of the Red Dragon,SMB CLIENT,2"
client_appends "$client_line" REWRITTEN
wait "$run_pid" || true
wait_for '^GRANTED [0-9]+' || fail "the client never got byte 0"
# The client wrote the history only once the run had appended and let go.
case "$(last_two)" in
  *",$((before + 1)) | $client_line") echo "history: the run's line, then the client's" ;;
  *) fail "the history lost a line: $(last_two)" ;;
esac
granted=$(output | sed -n 's/^GRANTED \([0-9][0-9]*\).*/\1/p' | head -1)
read -r status ended <"$scratch/run2.end"
[ "$status" = 0 ] || fail "the run failed: $(cat "$scratch/run2")"
[ "$(count)" -eq $((before + 1)) ] || fail "the run did not count: $before, then $(count)"
if [ -n "$granted" ] && [ "$granted" -lt "$ended" ]; then
  fail "the client got byte 0 $(((ended - granted) / 1000000)) ms before the run ended"
else
  echo "the client got byte 0 $(((granted - ended) / 1000000)) ms after the run ended"
fi
send "unlock $fnum 0 1"
stop_session

if [ ${#failures[@]} -gt 0 ]; then
  echo "samba lock check: ${#failures[@]} failure(s)"
  exit 1
fi
echo "samba lock check: both directions wait, and the history keeps every line"
