#!/bin/sh
# Download rates of melvane-fetch against the bundled simulator over loopback TCP: the largest
# memory file streamed ("FW" frames), in blocks with the write path's 50 ms pause before each
# acknowledgement (--ack-delay 50), and in blocks acknowledged at once (the default); each file is
# checked against the simulator's own dump. Prints seconds, KiB/s and the block-mode cap the pause sets (2048 bytes per 50 ms).
#
# usage: bench/fetch_bench.sh BUILD_BIN_DIR
set -eu
BIN=${1:?usage: fetch_bench.sh BUILD_BIN_DIR}
WORK=$(mktemp -d)
trap 'kill $SIM 2>/dev/null; rm -rf "$WORK"' EXIT
"$BIN/melvane-sim" --start "2026-12-12 12:00:00" --seed 3 --no-default-logs --tcp 127.0.0.1:0 > "$WORK/sim.out" &
SIM=$!
while ! grep -q "listening tcp" "$WORK/sim.out" 2>/dev/null; do sleep 0.1; done
PORT=$(sed -n 's/^listening tcp .*:\([0-9]*\)$/\1/p' "$WORK/sim.out")
LINE=$("$BIN/melvane-sim" --start "2026-12-12 12:00:00" --seed 3 --list-files | grep -v deleted | grep -v ' - ' | sort -k5 -n | tail -1)
ID=$(echo "$LINE" | cut -d' ' -f1)
SIZE=$(echo "$LINE" | cut -d' ' -f5)
"$BIN/melvane-sim" --start "2026-12-12 12:00:00" --seed 3 --dump-file "$ID,$WORK/want.bin"
echo "file $ID: $SIZE bytes"
run() { # name, fetch options...
  name=$1; shift
  rm -rf "$WORK/out"; mkdir "$WORK/out"
  start=$(date +%s.%N)
  "$BIN/melvane-fetch" "tcp:127.0.0.1:$PORT" --get "$ID" -o "$WORK/out" "$@" > /dev/null
  end=$(date +%s.%N)
  tail -c +161 "$WORK"/out/*.cnb | cmp -s - "$WORK/want.bin" && same=identical || same=DIFFERENT
  echo "$name $start $end $SIZE $same" | awk '{ s = $3 - $2; printf "%-22s %7.2f s %9.1f KiB/s  %s\n", $1, s, $4 / 1024 / s, $5 }'
}
run streamed
run block-50ms --block --ack-delay 50
run block-0ms --block
echo "block-mode cap of the 50 ms pause: $(echo | awk '{ printf "%.1f", 2048 / 1024 / 0.05 }') KiB/s"
