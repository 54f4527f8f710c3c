#pragma once
// Round trips of the converter checked by RTKLIB: melvane-binex writes BINEX, convbin reads it back
// into RINEX 3.02, and the observations are compared with the input's, signal by signal, and the
// single-point positions of rnx2rtkp with the input's.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "RinexNavigationReader.h"
#include "RinexObservationReader.h"

namespace binextest {

struct ToolRun {
  int code = -1;
  QString out, err;
};

inline ToolRun run(const QString& program, const QStringList& args, int timeoutMs = 300000) {
  QProcess p;
  p.start(program, args);
  ToolRun r;
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

inline ToolRun binex(const QStringList& args) { return run(QStringLiteral(MELVANE_BIN_DIR "/melvane-binex"), args); }

inline bool rtklibInstalled() {
  return !QStandardPaths::findExecutable("convbin").isEmpty() && !QStandardPaths::findExecutable("rnx2rtkp").isEmpty();
}

// Both steps of the dialog for one RINEX file: INPUT -> TMP -> BINEX.
inline void convert(const QString& input, const QString& tmp, const QString& bnx) {
  const ToolRun a = binex({"+out", tmp, input});
  ASSERT_EQ(a.code, 0) << a.err.toStdString();
  const ToolRun b = binex({"+binex", "+", "+out", bnx, tmp});
  ASSERT_EQ(b.code, 0) << b.err.toStdString();
}

inline void concatenate(const QStringList& parts, const QString& to) {
  QFile out(to);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  for (const QString& p : parts) {
    QFile in(p);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    out.write(in.readAll());
  }
}

// RTKLIB's reading of our BINEX: all ephemerides (-EPHALL), Doppler and strengths included.
inline void convbin(const QString& bnx, const QString& obs, const QString& nav) {
  const ToolRun r = run("convbin", {"-r", "binex", "-ro", "-EPHALL", "-v", "3.02", "-od", "-os", "-o", obs, "-n", nav, bnx});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  ASSERT_TRUE(QFile::exists(obs));
}

struct Signal {
  double c = 0, l = 0, d = 0, s = 0;
  bool hasD = false, hasS = false;
  int lli = 0;
};
using SatSignals = std::map<std::string, Signal>;                       // "1C" -> values
using EpochSats = std::map<std::string, SatSignals>;                    // "G03" -> signals
using ObsFile = std::map<long long, EpochSats>;                         // GPS milliseconds -> satellites

// The signals with both a pseudorange and a phase, of the four systems BINEX carries here.
inline ObsFile readObs(const QString& path, const std::set<int>& glonassWithoutFrequency = {}) {
  ObsFile f;
  RinexObservationReader reader(path.toStdString());
  EXPECT_TRUE(reader.readHeader()) << reader.error();
  rinex::ObsEpoch e;
  while (reader.next(e)) {
    const long long ms = std::llround(gnss::secondsSinceGpsEpoch(gnss::calendarToGps(e.time)) * 1000.0);
    EpochSats& sats = f[ms];
    for (const rinex::ObsSatellite& s : e.satellites) {
      if (std::string("GREC").find(s.system) == std::string::npos) continue;
      if (s.system == 'R' && glonassWithoutFrequency.count(s.prn)) continue;
      char name[8];
      std::snprintf(name, sizeof name, "%c%02d", s.system, s.prn);
      for (const auto& [code, v] : s.values) {
        if (code[0] != 'L') continue;
        const std::string sig = code.substr(1);
        const auto c = s.values.find("C" + sig);
        if (c == s.values.end()) continue;
        Signal& out = sats[name][sig];
        out.l = v.value;
        out.lli = v.lli;
        out.c = c->second.value;
        if (const auto d = s.values.find("D" + sig); d != s.values.end()) {
          out.d = d->second.value;
          out.hasD = true;
        }
        if (const auto sn = s.values.find("S" + sig); sn != s.values.end()) {
          out.s = sn->second.value;
          out.hasS = true;
        }
      }
    }
    if (sats.empty()) f.erase(ms);
  }
  EXPECT_TRUE(reader.error().empty()) << reader.error();
  return f;
}

// What the comparison found.
struct Comparison {
  long compared = 0;                             // compared signal values
  std::map<std::string, long> notGivenBack;      // "E 7X" -> count: signals RTKLIB's output lacks
};

// Every epoch and satellite of the input must come back; every signal must come back unless its
// system and signal are in `rtklibDrops`; each comes back with its values: pseudorange to the
// millimetre, phase moved by a whole number of cycles that stays the same until RTKLIB marks a
// loss of lock, Doppler to 1/256 Hz, strength to RTKLIB's 0.25 dB-Hz.
inline Comparison compare(const ObsFile& in, const ObsFile& back, const std::set<std::string>& rtklibDrops) {
  Comparison c;
  EXPECT_EQ(in.size(), back.size()) << "epochs";
  std::map<std::string, double> cycles;  // "G03 1C" -> whole cycles of the arc
  for (const auto& [t, sats] : in) {
    const auto b = back.find(t);
    if (b == back.end()) {
      ADD_FAILURE() << "epoch " << t << " ms is not given back";
      continue;
    }
    for (const auto& [sat, sigs] : sats) {
      const auto bs = b->second.find(sat);
      bool anyExpected = false;
      for (const auto& [sig, v] : sigs) anyExpected |= !rtklibDrops.count(sat.substr(0, 1) + " " + sig);
      if (bs == b->second.end()) {
        if (anyExpected) ADD_FAILURE() << "epoch " << t << " ms: " << sat << " is not given back";
        continue;
      }
      for (const auto& [sig, v] : sigs) {
        const std::string key = sat.substr(0, 1) + " " + sig;
        const auto bv = bs->second.find(sig);
        if (bv == bs->second.end()) {
          ++c.notGivenBack[key];
          if (!rtklibDrops.count(key)) ADD_FAILURE() << "epoch " << t << " ms: " << sat << " " << sig << " is not given back";
          continue;
        }
        ++c.compared;
        const Signal& o = bv->second;
        EXPECT_NEAR(o.c, v.c, 0.0005) << t << " " << sat << " " << sig;
        const double diff = o.l - v.l;
        const double whole = std::round(diff);
        EXPECT_NEAR(diff, whole, 0.0021) << t << " " << sat << " " << sig;
        const std::string arc = sat + " " + sig;
        const auto known = cycles.find(arc);
        if (known == cycles.end() || (o.lli & 1)) {
          cycles[arc] = whole;
        } else {
          EXPECT_EQ(known->second, whole) << "phase arc moved without a slip flag: " << t << " " << arc;
        }
        if (v.hasD) {
          EXPECT_NEAR(o.d, v.d, 1.0 / 512 + 0.0011) << t << " " << sat << " " << sig;
        }
        if (v.hasS && v.s > 0) {
          EXPECT_NEAR(o.s, v.s, 0.125 + 0.0011) << t << " " << sat << " " << sig;
        }
      }
    }
  }
  return c;
}

// The navigation records RTKLIB wrote back against the input's, by system, satellite and epoch:
// every input record of the four systems is there, with its numbers to the precision of the BINEX
// field (real4: 7 digits), except the fields BINEX or RTKLIB do not carry (see the README).
inline std::map<char, long> compareNav(const QStringList& inputs, const QString& back) {
  auto key = [](const rinex::NavRecord& r) {
    char k[64];
    std::snprintf(k, sizeof k, "%c%02d %04d-%02d-%02d %02d:%02d:%02d", r.system, r.prn, r.epoch.year, r.epoch.month,
                  r.epoch.day, r.epoch.hour, r.epoch.minute, r.epoch.wholeSecond());
    return std::string(k);
  };
  std::map<std::string, rinex::NavRecord> got;
  RinexNavigationReader b(back.toStdString());
  EXPECT_TRUE(b.readHeader()) << b.error();
  rinex::NavRecord r;
  while (b.next(r)) got[key(r)] = r;
  EXPECT_TRUE(b.error().empty()) << b.error();
  // Fields left out of the comparison: accuracy, transmission time, fit interval (all systems);
  // Galileo IODnav (RTKLIB writes 0); BeiDou AODE and AODC (5-bit fields) and the spare field.
  const std::map<char, std::set<std::size_t>> skip = {
      {'G', {23, 27, 28}}, {'E', {3, 23, 27}}, {'C', {3, 20, 23, 27, 28}}, {'R', {}}};
  std::map<char, long> compared;
  for (const QString& in : inputs) {
    RinexNavigationReader reader(in.toStdString());
    EXPECT_TRUE(reader.readHeader()) << reader.error();
    while (reader.next(r)) {
      if (!skip.count(r.system)) continue;
      const auto g = got.find(key(r));
      if (g == got.end()) {
        ADD_FAILURE() << "navigation record " << key(r) << " is not given back";
        continue;
      }
      ++compared[r.system];
      for (std::size_t i = 0; i < r.values.size() && i < g->second.values.size(); ++i) {
        if (skip.at(r.system).count(i)) continue;
        double a = r.values[i], b2 = g->second.values[i];
        double tolerance = 1e-6 * std::fabs(a) + 1e-12;
        if (r.system == 'C' && (i == 25 || i == 26)) tolerance = 0.6e-10;  // group delays in 0.1 ns
        if (r.system == 'R' && i == 2) tolerance = 1.0;                    // frame time: whole seconds
        EXPECT_NEAR(b2, a, tolerance) << key(r) << " value " << i;
      }
    }
  }
  return compared;
}

// rnx2rtkp single-point positions (ECEF) by time text, for the systems of `navsys` (RTKLIB bits:
// GPS 1, GLONASS 4, Galileo 8, BeiDou 32), without an ionosphere model: the ionospheric parameters
// have no BINEX record RTKLIB reads.
inline std::map<std::string, std::array<double, 3>> solve(const QString& dir, int navsys, const QStringList& files) {
  const QString conf = dir + "/spp.conf";
  QFile f(conf);
  if (f.open(QIODevice::WriteOnly))
    f.write(QStringLiteral("pos1-posmode=single\npos1-ionoopt=off\npos1-tropopt=saas\npos1-navsys=%1\n").arg(navsys).toUtf8());
  f.close();
  const ToolRun r = run("rnx2rtkp", QStringList{"-k", conf, "-e"} + files);
  std::map<std::string, std::array<double, 3>> out;
  for (const QString& line : r.out.split('\n')) {
    if (line.startsWith('%') || line.trimmed().isEmpty()) continue;
    const QStringList p = line.simplified().split(' ');
    if (p.size() < 5) continue;
    out[(p[0] + ' ' + p[1]).toStdString()] = {p[2].toDouble(), p[3].toDouble(), p[4].toDouble()};
  }
  return out;
}

inline void expectSamePositions(const std::map<std::string, std::array<double, 3>>& a,
                                const std::map<std::string, std::array<double, 3>>& b, double tolerance) {
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a.size(), b.size());
  for (const auto& [t, p] : a) {
    const auto q = b.find(t);
    if (q == b.end()) {
      ADD_FAILURE() << "no position at " << t;
      continue;
    }
    const double d = std::hypot(p[0] - q->second[0], p[1] - q->second[1], p[2] - q->second[2]);
    EXPECT_LT(d, tolerance) << t;
  }
}

}  // namespace binextest
