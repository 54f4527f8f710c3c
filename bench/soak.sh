#!/bin/sh
# The day-long run: the program (release build) against melvane-sim running SPEED times as fast,
# for HOURS of receiver time, with every pane, the tracking view, the world map, the terminal and
# local logging (Melvane --soak-log). Every simulated hour it prints the program's resident memory
# and the longest event-loop gap of that hour (MELVANE_SOAK_REPORT_MS); at the end the simulator is
# stopped first, and the messages in the local log files are counted (melvane-decode) against what
# the simulator says it sent (--stats): every byte logged means equal counts.
# The program's stream server serves the raw stream on a loopback port (--soak-serve) to two raw
# TCP clients (socat) reading all the time; at the end each client's bytes must be every byte the
# program received after that client joined, and the later one's a tail of the earlier one's.
# Goals: memory after the first hour within 10 %; no gap over 100 ms after the first hour's start-up;
# every byte logged and served.
#
# usage: bench/soak.sh BUILD_BIN_DIR [HOURS [SPEED]]       (default 24 hours at 60 times)
#   SOAK_NO_SERVE       run without the stream server and its clients
#   SOAK_PROGRAM_ARGS   more options for the program
#   SOAK_KEEP           keep the run's folder (logs, program and simulator output)
#   SOAK_CLIENT         a command started twice once the program runs (e.g. two stream clients);
#                       "{PORT}" in it is not replaced: give the port in the command itself
set -eu
BIN=${1:?usage: soak.sh BUILD_BIN_DIR [HOURS [SPEED]]}
HOURS=${2:-24}
SPEED=${3:-60}
LOGS=rangecmpb,bestposb,bestvelb,satmsgb,timeb
WORK=$(mktemp -d)
SIM=; PROG=; RUN=; CLIENTS=; SERVED=
cleanup() {
  for p in $SERVED $CLIENTS $PROG $RUN $SIM; do kill "$p" 2>/dev/null || true; done
  if [ -n "${SOAK_KEEP:-}" ]; then echo "soak: files kept in $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT INT TERM
mkdir "$WORK/log" "$WORK/home"

"$BIN/melvane-sim" --tcp 127.0.0.1:0 --speed "$SPEED" --start "2026-12-12 00:00:00" --no-default-logs --stats \
  > "$WORK/sim.out" 2> "$WORK/sim.err" &
SIM=$!
while ! grep -q "listening tcp" "$WORK/sim.out" 2>/dev/null; do sleep 0.1; done
PORT=$(sed -n 's/^listening tcp .*:\([0-9]*\)$/\1/p' "$WORK/sim.out")

HOUR_MS=$((3600000 / SPEED))
WALL=$((HOURS * 3600 / SPEED))
echo "soak: $HOURS h of receiver time at ${SPEED}x = $WALL s; a report every $HOUR_MS ms; logs $LOGS"
SERVE_ARGS=
[ -n "${SOAK_NO_SERVE:-}" ] || SERVE_ARGS="--soak-serve 0"
RUNNER=
if [ -z "${QT_QPA_PLATFORM:-}" ] && command -v xvfb-run > /dev/null; then RUNNER="xvfb-run -a"; fi
[ -n "$RUNNER" ] || export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# Settings, work folder and web engine caches of the run's own.
# The program's own process id is written by the shell that becomes it (xvfb-run is its parent).
HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" MELVANE_SOAK_REPORT_MS=$HOUR_MS \
  QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu \
  $RUNNER sh -c 'echo $$ > "$0/prog.pid"; exec "$@"' "$WORK" "$BIN/Melvane" \
  --demo-receiver "127.0.0.1:$PORT" --soak-log "$WORK/log" --soak-logs "$LOGS" $SERVE_ARGS ${SOAK_PROGRAM_ARGS:-} \
  > "$WORK/prog.out" 2> "$WORK/prog.err" &
RUN=$!
while [ ! -s "$WORK/prog.pid" ] && kill -0 "$RUN" 2> /dev/null; do sleep 0.1; done
PROG=$(cat "$WORK/prog.pid" 2> /dev/null || echo "$RUN")
if [ -n "$SERVE_ARGS" ]; then
  while ! grep -q '^soak serving' "$WORK/prog.out" 2> /dev/null && kill -0 "$PROG" 2> /dev/null; do sleep 0.1; done
  SERVE_PORT=$(sed -n 's/^soak serving tcp \([0-9]*\)$/\1/p' "$WORK/prog.out")
  [ -n "$SERVE_PORT" ] || { echo "soak: the stream server did not start"; grep '^soak serving' "$WORK/prog.out"; exit 1; }
  socat -u "TCP:127.0.0.1:$SERVE_PORT" "CREATE:$WORK/served1.bin" & SERVED="$!"
  while [ "$(grep -c '^soak client joined' "$WORK/prog.out")" -lt 1 ] && kill -0 "$PROG" 2> /dev/null; do sleep 0.1; done
  socat -u "TCP:127.0.0.1:$SERVE_PORT" "CREATE:$WORK/served2.bin" & SERVED="$SERVED $!"
  while [ "$(grep -c '^soak client joined' "$WORK/prog.out")" -lt 2 ] && kill -0 "$PROG" 2> /dev/null; do sleep 0.1; done
fi
if [ -n "${SOAK_CLIENT:-}" ]; then
  sh -c "$SOAK_CLIENT" > /dev/null 2>&1 & CLIENTS="$!"
  sh -c "$SOAK_CLIENT" > /dev/null 2>&1 & CLIENTS="$CLIENTS $!"
fi

# One line per simulated hour as it comes.
printed=0
end=$(( $(date +%s) + WALL ))
while [ "$(date +%s)" -lt "$end" ] && kill -0 "$PROG" 2> /dev/null; do
  sleep 1
  n=$(grep -c '^soak [0-9]' "$WORK/prog.out" || true)
  while [ "$printed" -lt "$n" ]; do
    printed=$((printed + 1))
    # The machine's load with it: a gap on a shared machine may be another's work.
    load=$(cut -d ' ' -f 1 /proc/loadavg 2> /dev/null || echo '?')
    grep '^soak [0-9]' "$WORK/prog.out" | sed -n "${printed}p" |
      awk -v h="$printed" -v load="$load" \
        '{ printf "hour %3d  rss %7.1f MiB  longest gap %5d ms  received %d bytes  load %s\n", h, $4 / 1024, $6, $8, load }'
  done
done
kill -0 "$PROG" 2> /dev/null || { echo "soak: the program ended early"; tail -20 "$WORK/prog.err"; exit 1; }

# The program asks the receiver to stop its logs and records what is still in flight; then the
# receiver ends (its counts), then the program.
touch "$WORK/log/.stop"
for i in $(seq 120); do grep -q '^soak drained' "$WORK/prog.out" && break; sleep 1; done
grep -q '^soak drained' "$WORK/prog.out" || echo "soak: the program did not report the end of the data"
kill -INT "$SIM"; wait "$SIM" || true; SIM=
# The clients have everything once their files stop growing (loopback: at once).
if [ -n "$SERVED" ]; then
  last=; for i in $(seq 30); do
    now=$(cat "$WORK"/served?.bin | wc -c); [ "$now" = "$last" ] && break; last=$now; sleep 1
  done
fi
kill -TERM "$PROG"; ended=0; wait "$RUN" || ended=$?; PROG=

grep '^soak [0-9]' "$WORK/prog.out" | awk '
  NR == 1 { first = $4 } { if (NR > 1 && $6 > gap) gap = $6; last = $4; if ($4 > peak) peak = $4 }
  END { if (NR < 2) { print "soak: fewer than two hourly reports"; exit }
        printf "memory: after hour 1 %.1f MiB, at the end %.1f MiB (%+.1f %%), peak %.1f MiB; goal within 10 %%\n",
               first / 1024, last / 1024, (last - first) * 100 / first, peak / 1024
        printf "longest event-loop gap after hour 1: %d ms; goal 100 ms\n", gap }'

# Every byte logged: the local log's messages against what the simulator sent.
grep '^stats sent ' "$WORK/sim.out" | awk '{ print toupper($3), $4 }' | sort > "$WORK/sent.txt"
: > "$WORK/logged.raw"
for f in "$WORK"/log/*.cnb; do
  [ -f "$f" ] && "$BIN/melvane-decode" "$f" | awk -F '\t' '{ sub("/.*", "", $1); print $1, $4 }' >> "$WORK/logged.raw"
done
awk '{ n[$1] += $2 } END { for (k in n) print k, n[k] }' "$WORK/logged.raw" | sort > "$WORK/logged.txt"
status=0
# A stop asked for ends the program in order: a crash on the way out is a fault too.
[ "$ended" = 0 ] || { echo "soak: the program ended with status $ended"; tail -3 "$WORK/prog.err"; status=1; }
for name in $(echo "$LOGS" | tr 'a-z,' 'A-Z '); do
  sent=$(awk -v k="$name" '$1 == k { print $2 }' "$WORK/sent.txt"); sent=${sent:-0}
  logged=$(awk -v k="$name" '$1 == k { print $2 }' "$WORK/logged.txt"); logged=${logged:-0}
  [ "$sent" = "$logged" ] && verdict=equal || { verdict=DIFFERENT; status=1; }
  printf "%-10s sent %9d  logged %9d  %s\n" "$name" "$sent" "$logged" "$verdict"
done

# Every byte served: each client got every byte received after it joined.
if [ -n "$SERVED" ]; then
  received=$(sed -n 's/^soak drained received \([0-9]*\).*$/\1/p' "$WORK/prog.out")
  served=$(sed -n 's/^soak drained .* served \([0-9]*\)$/\1/p' "$WORK/prog.out")
  printf "received  %d bytes, served %s bytes to two clients\n" "${received:-0}" "${served:-?}"
  due=0
  for i in 1 2; do
    at=$(grep '^soak client joined' "$WORK/prog.out" | sed -n "${i}s/.* at \([0-9]*\)$/\1/p")
    got=$(wc -c < "$WORK/served$i.bin")
    want=$(( ${received:-0} - at )); due=$((due + want))
    [ "$got" = "$want" ] && verdict=equal || { verdict=DIFFERENT; status=1; }
    printf "client %d   joined at %d, got %11d  due %11d  %s\n" "$i" "$at" "$got" "$want" "$verdict"
  done
  [ "${served:-}" = "$due" ] || { echo "served $served bytes, not the $due due"; status=1; }
  if tail -c "$(wc -c < "$WORK/served2.bin")" "$WORK/served1.bin" | cmp -s - "$WORK/served2.bin"; then
    echo "client 2's bytes are the tail of client 1's"
  else
    echo "client 2's bytes DIFFER from the tail of client 1's"; status=1
  fi
fi
grep -E '^soak (server|client left)' "$WORK/prog.out" || true
exit $status
