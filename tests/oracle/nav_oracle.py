#!/usr/bin/env python3
"""RINEX output checked end to end against RTKLIB.

Converts one raw receiver file with melvane-convert and with RTKLIB's `convbin -r nov`, then for each
satellite system in turn runs `rnx2rtkp` single-point positioning with the observation file and ALL the
navigation files of each converter given together, and checks:

  * our files give a solution for every epoch of our observation file,
  * each solution lies within --max-error metres (horizontally) of the truth,
  * each solution lies within --max-diff metres of the one from convbin's files (same epoch),
  * every navigation record equals convbin's, field by field (records matched by satellite and epoch),
  * from version 3.04 on, every observation value equals the one in convbin's file (matched by epoch,
    satellite, observation kind and band).

Our versions 3.04 and 3.05 are compared with convbin's 3.04 files (the last version it writes in full).

The raw file is given, or made with the bundled simulator (--simulate "YYYY-MM-DD hh:mm:ss"), whose
antenna position is then the truth. convbin resolves 10-bit GPS weeks against the computer's clock, so
it runs under faketime at the recording's date when faketime is installed.

    nav_oracle.py --bin BUILD/bin --simulate "2026-12-13 00:00:00" --version 3.04
    nav_oracle.py --bin BUILD/bin --raw FILE.cnb --truth 35.87,138.39 --version 2.11 --systems G,R,GR

Exit status 0 when every check passed, 1 when one failed, 2 when the tools could not be run.
"""
import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

# rnx2rtkp's pos1-navsys bits.
NAVSYS = {"G": 1, "R": 4, "E": 8, "C": 32}
SYSTEM_NAMES = {"G": "GPS", "R": "GLONASS", "E": "Galileo", "C": "BeiDou"}
# Our output names: .yyO observations, then N GPS, G GLONASS, C BeiDou, L Galileo navigation.
OUR_NAV_LETTERS = {"N": "G", "G": "R", "C": "C", "L": "E"}

# Navigation fields that legitimately differ from convbin's, by system and (line, field) with line 0
# the epoch line (fields after the epoch) and fields counted from 0. Each has its reason.
NAV_FIELDS_NOT_COMPARED = {
    # IODC: the writer makes it equal to the IODE. Line 7 field 0: convbin writes the time the
    # subframes were received, we the time of the ephemeris. Fit interval and spares: not carried.
    # Accuracy: the URA index in whole metres by the receiver family's table (3 m for index 1), where
    # convbin writes the nominal value (2.8 m); the record holds an integer.
    "G": {(6, 0): "accuracy", (6, 3): "IODC made equal to the IODE", (7, 0): "transmission time", (7, 1): "fit interval",
          (5, 1): "codes on L2", (5, 3): "L2 P data flag", (7, 2): "spare", (7, 3): "spare"},
    # convbin leaves the data sources / spare fields in its own form.
    "E": {(7, 0): "transmission time", (7, 1): "spare", (7, 2): "spare", (7, 3): "spare"},
    "C": {(7, 0): "transmission time", (7, 1): "AODC"},
    "R": {},
}


def log(*args):
    print(*args, flush=True)


def run(cmd, env=None, timeout=600):
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, timeout=timeout)
    return p.returncode, p.stdout.decode(errors="replace"), p.stderr.decode(errors="replace")


# --- RINEX reading --------------------------------------------------------------------------------

def number(text):
    text = text.strip().replace("D", "E").replace("d", "e")
    return float(text) if text else None


def read_nav(path):
    """Records of a RINEX 2 or 3 navigation file: {(system, prn, epoch tuple): [lines of floats]}."""
    with open(path, errors="replace") as f:
        lines = f.read().splitlines()
    version, file_system = 2.0, "G"
    body = 0
    for i, line in enumerate(lines):
        label = line[60:].strip()
        if label == "RINEX VERSION / TYPE":
            version = float(line[:9])
            kind = line[20]
            file_system = {"N": "G", "G": "R", "E": "E", "C": "C"}.get(kind, "G") if version < 3 else line[40]
        if label == "END OF HEADER":
            body = i + 1
            break
    records = {}
    i = body
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
            continue
        if version >= 3:
            system, prn = line[0], int(line[1:3])
            epoch = (int(line[4:8]), int(line[9:11]), int(line[12:14]), int(line[15:17]), int(line[18:20]),
                     int(line[21:23]))
            first = 23
            width, start = 19, 4
        else:
            system, prn = file_system, int(line[0:2])
            yy = int(line[2:5])
            year = 2000 + yy if yy < 80 else 1900 + yy
            epoch = (year, int(line[5:8]), int(line[8:11]), int(line[11:14]), int(line[14:17]),
                     int(round(float(line[17:22]))))
            first = 22
            width, start = 19, 3
        # From 3.05 a GLONASS record has a fourth orbit line (status, delta tau, URAI, health flags).
        count = (5 if version >= 3.05 else 4) if system == "R" else 8
        fields = [[number(line[first + k * 19:first + (k + 1) * 19]) for k in range(3)]]
        for k in range(1, count):
            if i + k >= len(lines):
                break
            l = lines[i + k]
            fields.append([number(l[start + j * width:start + (j + 1) * width]) for j in range(4)])
        records[(system, prn, epoch)] = fields
        i += count
    return records


def count_epochs(obs_path):
    n = 0
    with open(obs_path, errors="replace") as f:
        in_header = True
        for line in f:
            if in_header:
                in_header = "END OF HEADER" not in line
                continue
            if line.startswith(">"):
                n += line[31:32] in ("0", "1")
            elif re.match(r"^ [ \d]\d [ \d]\d [ \d]\d [ \d]\d [ \d]\d [ \d]\d\.\d{7}  [01]", line):
                n += 1
    return n


def read_pos(path):
    """rnx2rtkp solutions: {time text: (lat deg, lon deg, h)}."""
    out = {}
    if not os.path.exists(path):
        return out
    with open(path) as f:
        for line in f:
            if line.startswith("%") or not line.strip():
                continue
            p = line.split()
            out[p[0] + " " + p[1]] = (float(p[2]), float(p[3]), float(p[4]))
    return out


def horizontal(a, b):
    r = 6371000.0
    dlat = math.radians(a[0] - b[0])
    dlon = math.radians(a[1] - b[1]) * math.cos(math.radians((a[0] + b[0]) / 2))
    return r * math.hypot(dlat, dlon)


# --- The run --------------------------------------------------------------------------------------

def first_obs_date(obs_path):
    with open(obs_path, errors="replace") as f:
        for line in f:
            if "TIME OF FIRST OBS" in line:
                p = line.split()
                return "%04d-%02d-%02d %02d:%02d:00" % tuple(int(float(x)) for x in p[:5])
            if "END OF HEADER" in line:
                break
    return None


def read_obs3(path):
    """Values of a RINEX 3 observation file: {(epoch text, satellite, kind letter, band): value}."""
    types, values = {}, {}
    with open(path, errors="replace") as f:
        lines = f.read().splitlines()
    i = 0
    last = None
    while i < len(lines):
        line = lines[i]
        i += 1
        label = line[60:].strip()
        if label == "SYS / # / OBS TYPES":
            if line[0] != " ":
                last = line[0]
                types[last] = []
            types[last] += line[7:60].split()
        elif label == "END OF HEADER":
            break
    epoch = None
    for line in lines[i:]:
        if line.startswith(">"):
            epoch = tuple(round(float(x), 3) for x in line[2:29].split())
            continue
        sat = line[:3].replace(" ", "0")
        for k, t in enumerate(types.get(sat[0], [])):
            text = line[3 + 16 * k:3 + 16 * k + 14].strip()
            if text:
                values[(epoch, sat, t[0], t[1])] = float(text)
    return values


def compare_observations(our_obs, cb_obs):
    """Every value both files hold for the same epoch, satellite, kind and band must be equal."""
    mine, theirs = read_obs3(our_obs), read_obs3(cb_obs)
    shared = [k for k in mine if k in theirs]
    differ = [k for k in shared if abs(mine[k] - theirs[k]) > 0.0011]
    kinds = sorted(set((k[1][0], k[2] + k[3]) for k in shared))
    log("observations     %d values of ours, %d of convbin, %d compared (%s), %d differ"
        % (len(mine), len(theirs), len(shared), " ".join(s + t for s, t in kinds), len(differ)))
    failures = []
    if not shared:
        failures.append("observations: no value compared with convbin's")
    if differ:
        k = differ[0]
        failures.append("observations: %d values differ from convbin's, e.g. %s: ours %r convbin %r"
                        % (len(differ), k, mine[k], theirs[k]))
    return failures


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True, help="folder of melvane-convert and melvane-sim")
    ap.add_argument("--raw", help="raw receiver file to convert")
    ap.add_argument("--simulate", metavar="START", help='make the raw file with the simulator from "YYYY-MM-DD hh:mm:ss"')
    ap.add_argument("--duration", default="300", help="simulated span (seconds or with s/m/h), default 300")
    ap.add_argument("--position", default="39.98,116.31,60", help="simulated antenna: lat,lon,h")
    ap.add_argument("--truth", help="antenna latitude,longitude (degrees) of a given raw file")
    ap.add_argument("--version", default="3.02", choices=["2.10", "2.11", "3.01", "3.02", "3.03", "3.04", "3.05"])
    ap.add_argument("--systems", help="comma-separated runs, e.g. G,R,E,C,GR (default: all the version reads)")
    ap.add_argument("--max-error", type=float, default=5.0, help="horizontal error to the truth, m")
    ap.add_argument("--max-diff", type=float, default=1.0, help="horizontal difference to convbin's solution, m")
    ap.add_argument("--work", help="keep the files in this folder")
    a = ap.parse_args()

    for tool in ("convbin", "rnx2rtkp"):
        if not shutil.which(tool):
            log("missing tool:", tool)
            return 2
    work = a.work or tempfile.mkdtemp(prefix="nav-oracle-")
    os.makedirs(work, exist_ok=True)
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"))
    version3 = a.version.startswith("3")

    raw = a.raw
    truth = None
    if a.simulate:
        raw = os.path.join(work, "sim.cnb")
        lat, lon, h = a.position.split(",")
        truth = (float(lat), float(lon))
        cmd = [os.path.join(a.bin, "melvane-sim"), "--record", raw, "--duration", a.duration, "--start", a.simulate,
               "--position", a.position, "--seed", "5", "--no-default-logs"]
        for log_command in ("log rangecmpb ontime 1", "log rawephemb onchanged", "log ionutcb onchanged",
                            "log gloephemeris onchanged", "log galephemeris onchanged", "log bd2rawephemb onchanged"):
            cmd += ["--command", log_command]
        rc, out, err = run(cmd, env)
        if rc != 0:
            log("simulator failed:", err)
            return 2
    elif a.truth:
        truth = tuple(float(v) for v in a.truth.split(",")[:2])
    if not raw:
        log("give --raw or --simulate")
        return 2

    # Our conversion.
    ours = os.path.join(work, "ours")
    os.makedirs(ours, exist_ok=True)
    rc, out, err = run([os.path.join(a.bin, "melvane-convert"), "-r", a.version, "-o", ours, raw], env)
    if rc != 0:
        log("melvane-convert failed:", out, err)
        return 1
    our_obs, our_nav = None, {}
    for name in sorted(os.listdir(ours)):
        letter = name[-1].upper()
        if letter == "O":
            our_obs = os.path.join(ours, name)
        elif letter in OUR_NAV_LETTERS:
            our_nav[OUR_NAV_LETTERS[letter]] = os.path.join(ours, name)
    if not our_obs:
        log("no observation file written")
        return 1
    date = first_obs_date(our_obs)

    # convbin's conversion, at the recording's date.
    cb = os.path.join(work, "convbin")
    os.makedirs(cb, exist_ok=True)
    cb_nav = {"G": os.path.join(cb, "x.nav"), "R": os.path.join(cb, "x.gnav"), "E": os.path.join(cb, "x.lnav"),
              "C": os.path.join(cb, "x.cnav")}
    cb_version = "3.04" if a.version in ("3.04", "3.05") else a.version
    cmd = ["convbin", "-r", "nov", "-v", cb_version, "-od", "-os", "-oi", "-ot", "-o", os.path.join(cb, "x.obs"),
           "-n", cb_nav["G"], "-g", cb_nav["R"], "-l", cb_nav["E"], "-b", cb_nav["C"], raw]
    if shutil.which("faketime") and date:
        cmd = ["faketime", date] + cmd
    rc, out, err = run(cmd, env)
    cb_nav = {s: p for s, p in cb_nav.items() if os.path.exists(p) and os.path.getsize(p) > 0}
    cb_obs = os.path.join(cb, "x.obs")

    epochs = count_epochs(our_obs)
    log("recording %s, first epoch %s, %d epochs, RINEX %s" % (os.path.basename(raw), date, epochs, a.version))
    log("our navigation files: %s" % ", ".join("%s %s" % (SYSTEM_NAMES[s], os.path.basename(p))
                                                 for s, p in sorted(our_nav.items())))
    failures = []

    # Positions, one system (or group) at a time, with every navigation file given.
    runs = a.systems.split(",") if a.systems else (["G", "R", "E", "C", "GR"] if version3 else ["G", "R", "GR"])
    for systems in runs:
        mask = sum(NAVSYS[s] for s in systems)
        conf = os.path.join(work, "spp-%s.conf" % systems)
        with open(conf, "w") as f:
            # A 5-degree mask: one system of a simulated sky can have fewer than four satellites above
            # rnx2rtkp's default of 15 degrees for a while, whoever wrote the files.
            f.write("pos1-posmode=single\npos1-ionoopt=brdc\npos1-tropopt=saas\npos1-elmask=5\npos1-navsys=%d\n" % mask)
        name = "+".join(SYSTEM_NAMES[s] for s in systems)
        if any(s not in our_nav for s in systems):
            failures.append("%s: no navigation file of ours" % name)
            continue
        our_pos = os.path.join(work, "ours-%s.pos" % systems)
        run(["rnx2rtkp", "-k", conf, "-o", our_pos, our_obs] + [our_nav[s] for s in sorted(our_nav)], env)
        cb_pos = os.path.join(work, "convbin-%s.pos" % systems)
        run(["rnx2rtkp", "-k", conf, "-o", cb_pos, cb_obs] + [cb_nav[s] for s in sorted(cb_nav)], env)
        mine, theirs = read_pos(our_pos), read_pos(cb_pos)
        worst_truth = max((horizontal(p, truth) for p in mine.values()), default=float("nan")) if truth else None
        common = [t for t in mine if t in theirs]
        worst_diff = max((horizontal(mine[t], theirs[t]) for t in common), default=0.0)
        log("%-16s ours %4d/%d solved, worst %s m from the truth; convbin %4d solved, %d shared, worst %.3f m apart"
            % (name, len(mine), epochs, "%.2f" % worst_truth if truth else "-", len(theirs), len(common), worst_diff))
        if len(mine) < epochs:
            failures.append("%s: %d of %d epochs solved" % (name, len(mine), epochs))
        if truth and not (worst_truth <= a.max_error):
            failures.append("%s: %.2f m from the truth" % (name, worst_truth))
        if theirs and worst_diff > a.max_diff:
            failures.append("%s: %.3f m from convbin's solution" % (name, worst_diff))
        if theirs and len(common) < len(theirs):
            failures.append("%s: convbin's files solve %d epochs ours do not" % (name, len(theirs) - len(common)))

    # Navigation records, field by field (convbin's version 3 file is a mixed one).
    theirs_all = {}
    for path in cb_nav.values():
        theirs_all.update(read_nav(path))
    for system in sorted(set(k[0] for k in theirs_all) & set(NAVSYS)):
        if system not in our_nav:
            failures.append("%s: convbin writes navigation records, we do not" % SYSTEM_NAMES[system])
            continue
        mine = {k: v for k, v in read_nav(our_nav[system]).items() if k[0] == system}
        theirs = {k: v for k, v in theirs_all.items() if k[0] == system}
        only_theirs = sorted(set(theirs) - set(mine))
        only_mine = sorted(set(mine) - set(theirs))
        skipped = NAV_FIELDS_NOT_COMPARED.get(system, {})
        differing = {}
        for key in set(mine) & set(theirs):
            for li, (lm, lt) in enumerate(zip(mine[key], theirs[key])):
                for fi, (vm, vt) in enumerate(zip(lm, lt)):
                    if (li, fi) in skipped or vm is None or vt is None:
                        continue
                    if abs(vm - vt) > 1e-12 + 1e-9 * max(abs(vm), abs(vt)):
                        differing.setdefault((li, fi), (key, vm, vt))
        log("%-16s navigation: %d records of ours, %d of convbin, %d matched, %d fields differ"
            % (SYSTEM_NAMES[system], len(mine), len(theirs), len(set(mine) & set(theirs)), len(differing)))
        if only_theirs:
            failures.append("%s: %d convbin records missing from ours, e.g. %s" % (SYSTEM_NAMES[system],
                                                                                 len(only_theirs), only_theirs[0]))
        if only_mine:
            failures.append("%s: %d records of ours not in convbin's, e.g. %s" % (SYSTEM_NAMES[system],
                                                                                len(only_mine), only_mine[0]))
        for (li, fi), (key, vm, vt) in sorted(differing.items()):
            failures.append("%s: line %d field %d differs, e.g. %s: ours %r convbin %r"
                            % (SYSTEM_NAMES[system], li + 1, fi + 1, key, vm, vt))

    if a.version in ("3.04", "3.05"):
        failures += compare_observations(our_obs, cb_obs)

    for f in failures:
        log("FAIL", f)
    log("PASS" if not failures else "FAILED (%d)" % len(failures))
    if not a.work:
        shutil.rmtree(work, ignore_errors=True)
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
