#!/bin/sh
# The speed ratios of the program's three heavy paths, each measured against its peer in one run:
#   decode    melvane-decode against md5sum on the same recording (hyperfine, median of 5; the
#             ratio above 1 means decoding is faster than hashing the same bytes): raw data as
#             logged for conversion, and the monitoring logs that update the receiver state
#   convert   melvane-convert against RTKLIB's convbin (bench/convert_bench.sh)
#   download  melvane-fetch block mode against the link's byte rate: the simulator's pseudo-terminal
#             at 921600 and 115200 baud (it paces its output at baud/10 bytes a second), and over
#             loopback TCP with and without the 50 ms pause before each acknowledgement
# Release build only (build/rel or scripts/bench's build/bench): sanitizers change every figure.
# On a shared machine wall times wander; the decode line also gives the ratio of CPU times.
#
# usage: bench/speed_ratios.sh BUILD_BIN_DIR [RECORDING]
#   RECORDING: decode this file instead of the two simulator recordings (about 190 MB each, made in
#              a temporary folder)
#   CONVERT_SECONDS: length of the conversion recording (default 86400, as convert_bench.sh)
#   SKIP: any of "decode convert download" to leave out
set -eu
BIN=$(cd "${1:?usage: speed_ratios.sh BUILD_BIN_DIR [RECORDING]}" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
SKIP=${SKIP:-}
WORK=$(mktemp -d)
SIMS=""
cleanup() {
  for pid in $SIMS; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM
skipped() { case " $SKIP " in *" $1 "*) return 0 ;; esac; return 1; }

# Times melvane-decode and md5sum on FILE; prints the ratios under NAME.
decode_ratio() { # name, file
  bytes=$(wc -c < "$2")
  hyperfine -N -w 1 -r 5 --export-json "$WORK/decode.json" "$BIN/melvane-decode $2" "md5sum $2" > /dev/null
  python3 - "$WORK/decode.json" "$bytes" "$1" <<'EOF'
import json, sys
d, m = json.load(open(sys.argv[1]))["results"]
size, name = int(sys.argv[2]), sys.argv[3]
cpu = lambda r: r["user"] + r["system"]
print(f"decode {name}: {size / 1e6:.0f} MB, melvane-decode {d['median']:.3f} s ({size / d['median'] / 1e6:.0f} MB/s), "
      f"md5sum {m['median']:.3f} s")
print(f"decode ratio {name} (md5sum time / melvane-decode time): {m['median'] / d['median']:.2f} wall, "
      f"{cpu(m) / cpu(d):.2f} CPU")
EOF
}

if ! skipped decode; then
  # The raw data a base station logs for conversion (compressed ranges once a second and the
  # ephemerides, 18 h: about 190 MB), and the monitoring output of the default logs (24 h: about
  # 190 MB), whose every message updates the receiver state.
  if [ -n "${2:-}" ]; then
    decode_ratio given "$2"
  else
    "$BIN/melvane-sim" --no-default-logs --seed 1 --start "2026-06-01 00:00:00" \
      --command "log rangecmpb ontime 1" --command "log rawephemb onchanged" --command "log ionutcb onchanged" \
      --command "log gloephemeris onchanged" --command "log galephemeris onchanged" \
      --command "log bd2rawephemb onchanged" --record "$WORK/raw.cnb" --duration 66000
    decode_ratio raw "$WORK/raw.cnb"
    rm -f "$WORK/raw.cnb"
    "$BIN/melvane-sim" --start "2026-12-12 00:00:00" --seed 1 --record "$WORK/monitor.cnb" --duration 86400
    decode_ratio monitor "$WORK/monitor.cnb"
    rm -f "$WORK/monitor.cnb"
  fi
fi

if ! skipped convert; then
  sh "$HERE/convert_bench.sh" "$BIN" "${CONVERT_SECONDS:-86400}" > "$WORK/convert.out"
  sed -n 's/^speed ratio/convert ratio/p' "$WORK/convert.out"
fi

if ! skipped download; then
  START="2026-12-12 12:00:00"
  LINE=$("$BIN/melvane-sim" --start "$START" --seed 3 --list-files | grep -v deleted | grep -v ' - ' | sort -k5 -n | tail -1)
  ID=$(echo "$LINE" | cut -d' ' -f1)
  SIZE=$(echo "$LINE" | cut -d' ' -f5)
  "$BIN/melvane-sim" --start "$START" --seed 3 --dump-file "$ID,$WORK/want.bin"
  # Starts a simulator (extra options in $@) and waits for its "listening" line.
  sim() {
    out=$WORK/sim$#.$$.out
    "$BIN/melvane-sim" --start "$START" --seed 3 --no-default-logs "$@" > "$out" &
    SIMS="$SIMS $!"
    while ! grep -q "^listening" "$out" 2>/dev/null; do sleep 0.1; done
    SIMOUT=$out
  }
  # Downloads the file from LINK with the fetch options given; prints the seconds taken.
  fetch() {
    link=$1; shift
    rm -rf "$WORK/out"; mkdir "$WORK/out"
    start=$(date +%s.%N)
    "$BIN/melvane-fetch" "$link" --get "$ID" -o "$WORK/out" "$@" > /dev/null
    end=$(date +%s.%N)
    tail -c +161 "$WORK"/out/*.cnb | cmp -s - "$WORK/want.bin" || { echo "download from $link differs" >&2; exit 1; }
    echo "$start $end" | awk '{ printf "%.3f", $2 - $1 }'
  }
  echo "download: file $ID, $SIZE bytes, block mode"
  for BAUD in 921600 115200; do
    sim --pty "$WORK/tty$BAUD" --baud "$BAUD"
    S=$(fetch "$WORK/tty$BAUD@$BAUD" --block)
    echo "$BAUD $S $SIZE" | awk '{ link = $1 / 10; rate = $3 / $2
      printf "download ratio at %d bd (bytes/s / link bytes/s): %.2f (%.1f s, %.0f of %.0f bytes/s)\n", $1, rate / link, $2, rate, link }'
  done
  sim --tcp 127.0.0.1:0
  PORT=$(sed -n 's/^listening tcp .*:\([0-9]*\)$/\1/p' "$SIMOUT")
  T0=$(fetch "tcp:127.0.0.1:$PORT" --block)
  T50=$(fetch "tcp:127.0.0.1:$PORT" --block --ack-delay 50)
  echo "$T0 $T50 $SIZE" | awk '{ printf "download over TCP: %.2f s at once, %.2f s with the 50 ms pause (%.0f and %.0f bytes/s); ratio %.2f\n", $1, $2, $3 / $1, $3 / $2, $2 / $1 }'
fi
