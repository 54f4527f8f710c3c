#!/bin/sh
# Times melvane-convert against RTKLIB's convbin on one long raw recording (24 h at 1 Hz unless
# SECONDS is given) and prints both run times, their ratio and both peak memory figures.
#
# The recording comes from the bundled simulator: compressed ranges of GPS, GLONASS, Galileo and
# BDS once a second plus every ephemeris log (about 250 MB a day). convbin does not decode the
# receiver's GPS L5 and BDS signals, so the timed comparison converts the signals both write
# (GPS L1/L2, GLONASS L1/L2, Galileo E1/E5b/E5a; code, phase, Doppler and strength). A last run
# converts every signal with smoothing, the largest set of epochs the tool ever holds.
#
# usage: bench/convert_bench.sh BUILD_BIN_DIR [SECONDS] [SMOOTH] [RECORDING]
#   RECORDING: use this raw file instead of making one (it is not deleted).
set -eu
BIN=${1:?usage: convert_bench.sh BUILD_BIN_DIR [SECONDS] [SMOOTH] [RECORDING]}
SECONDS_LONG=${2:-86400}
SMOOTH=${3:-100}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
REC=${4:-$WORK/long.cnb}
SIGNALS=gps-l1,gps-l2p,glo-l1,glo-l2,gal-e1,gal-e5b,gal-e5a

if [ -z "${4:-}" ]; then
  "$BIN/melvane-sim" --no-default-logs --seed 1 --start "2026-06-01 00:00:00" \
    --command "log rangecmpb ontime 1" --command "log rawephemb onchanged" --command "log ionutcb onchanged" \
    --command "log gloephemeris onchanged" --command "log galephemeris onchanged" \
    --command "log bd2rawephemb onchanged" --record "$REC" --duration "$SECONDS_LONG"
fi
echo "recording: $(du -h "$REC" | cut -f1), $SECONDS_LONG s"

measure() { # name, command... -> "name seconds peak-kB"
  name=$1; shift
  rm -rf "$WORK/$name"; mkdir -p "$WORK/$name"
  /usr/bin/time -f "%e %M" -o "$WORK/$name.time" "$@" > "$WORK/$name.out" 2> "$WORK/$name.err" ||
    { cat "$WORK/$name.out" "$WORK/$name.err"; exit 1; }
  echo "$name $(cat "$WORK/$name.time")"
}

# melvane-convert runs the conversion in a child process; /usr/bin/time reports the largest
# resident set among the process and its waited-for children.
S=$(measure smooth "$BIN/melvane-convert" -j 1 -r 3.02 -s "$SIGNALS" --smooth "$SMOOTH" -o "$WORK/smooth" "$REC")
P=$(measure plain "$BIN/melvane-convert" -j 1 -r 3.02 -s "$SIGNALS" --smooth 0 -o "$WORK/plain" "$REC")
C=$(measure convbin convbin -r nov -v 3.02 -od -os -d "$WORK/convbin" "$REC")
A=$(measure all "$BIN/melvane-convert" -j 1 -r 3.02 --smooth "$SMOOTH" -o "$WORK/all" "$REC")
cat "$WORK/smooth.out"
set -- $S; ST=$2; SP=$3
set -- $P; PT=$2; PP=$3
set -- $C; CT=$2; CP=$3
set -- $A; AT=$2; AP=$3
echo "observation files: melvane-convert $(du -h "$WORK"/smooth/*O | cut -f1), convbin $(du -h "$WORK"/convbin/*.obs | cut -f1)"
echo "melvane-convert --smooth $SMOOTH: ${ST} s, peak ${SP} kB"
echo "melvane-convert --smooth 0: ${PT} s, peak ${PP} kB"
echo "convbin -r nov -od -os: ${CT} s, peak ${CP} kB"
awk -v s="$ST" -v p="$PT" -v c="$CT" 'BEGIN {
  if (s > 0) printf "speed ratio with smoothing (convbin time / melvane-convert time): %.2f\n", c / s
  if (p > 0) printf "speed ratio without smoothing: %.2f\n", c / p }'
echo "every signal (GPS L5 and BDS too), --smooth $SMOOTH: ${AT} s, peak ${AP} kB, observation file $(du -h "$WORK"/all/*O | cut -f1)"
