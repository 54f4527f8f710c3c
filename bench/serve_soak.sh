#!/bin/sh
# A long run of melvane-serve between the simulated receiver and three clients on loopback: two raw
# TCP clients (socat) and RTKLIB's str2str as an NTRIP client, plus one client with a wrong password.
# After SECONDS (default 600) the receiver stops; each client's bytes must be a stretch of what the
# receiver sent (the simulator's recording of the same run), all ending at the same place.
# Prints the bytes each client got, where its stretch starts and ends, and the verdict.
#
# usage: bench/serve_soak.sh BUILD_BIN_DIR [SECONDS] [SPEED]
set -eu
BIN=${1:?usage: serve_soak.sh BUILD_BIN_DIR [SECONDS] [SPEED]}
SECONDS_RUN=${2:-600}
SPEED=${3:-1}
WORK=$(mktemp -d)
SIM=; SERVE=; A=; B=; STR=
cleanup() { for p in $STR $A $B $SERVE $SIM; do kill "$p" 2>/dev/null || true; done; rm -rf "$WORK"; }
trap cleanup EXIT
START="2026-12-13 10:00:00"
"$BIN/melvane-sim" --start "$START" --seed 3 --speed "$SPEED" --tcp 127.0.0.1:0 > "$WORK/sim.out" &
SIM=$!
while ! grep -q "listening tcp" "$WORK/sim.out" 2>/dev/null; do sleep 0.1; done
SIMPORT=$(sed -n 's/^listening tcp .*:\([0-9]*\)$/\1/p' "$WORK/sim.out")
echo soak-password > "$WORK/password"
"$BIN/melvane-serve" --link "tcp:127.0.0.1:$SIMPORT" --tcp 0 --caster 0 --mount SIM --user rover \
  --password-file "$WORK/password" --local --no-reconnect > "$WORK/serve.out" &
SERVE=$!
while ! grep -q "listening caster" "$WORK/serve.out" 2>/dev/null; do sleep 0.1; done
TCPPORT=$(sed -n 's/^listening tcp \([0-9]*\)$/\1/p' "$WORK/serve.out")
CASTERPORT=$(sed -n 's/^listening caster \([0-9]*\) .*$/\1/p' "$WORK/serve.out")
socat -u "TCP:127.0.0.1:$TCPPORT" "CREATE:$WORK/a.bin" & A=$!
socat -u "TCP:127.0.0.1:$TCPPORT" "CREATE:$WORK/b.bin" & B=$!
str2str -in "ntrip://rover:soak-password@127.0.0.1:$CASTERPORT/SIM" -out "file://$WORK/ntrip.bin" 2> "$WORK/str2str.log" & STR=$!
WRONG=$(curl -s -o /dev/null -w '%{http_code}' --max-time 5 "http://rover:wrong@127.0.0.1:$CASTERPORT/SIM" || true)
echo "wrong password: HTTP $WRONG"
sleep "$SECONDS_RUN"
kill "$SIM"; SIM=
wait "$SERVE" || echo "melvane-serve exit status $?"
SERVE=
wait "$A" "$B" || true
A=; B=
kill "$STR"; wait "$STR" || true
STR=
cat "$WORK/serve.out"
"$BIN/melvane-sim" --start "$START" --seed 3 --speed "$SPEED" --record "$WORK/sent.bin" \
  --duration "$((SECONDS_RUN * SPEED + 600))s"
python3 - "$WORK" <<'PY'
import sys
work = sys.argv[1]
sent = open(f"{work}/sent.bin", "rb").read()
ends, ok = set(), True
for name in ("a.bin", "b.bin", "ntrip.bin"):
    got = open(f"{work}/{name}", "rb").read()
    at = sent.find(got)
    ok = ok and at >= 0 and len(got) > 0
    ends.add(at + len(got))
    print(f"{name:10s} {len(got):10d} bytes  from {at} to {at + len(got)} of what the receiver sent")
ok = ok and len(ends) == 1
print("identical stretches, same end" if ok else "MISMATCH")
sys.exit(0 if ok else 1)
PY
