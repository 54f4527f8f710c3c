#pragma once
// RTKLIB as the independent oracle of the conversion tests: running convbin and rnx2rtkp, the
// single-point settings (GPS, broadcast ionosphere, Saastamoinen troposphere), the positions
// rnx2rtkp prints, and a fixture for conversions checked with them.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <fstream>
#include <map>
#include <string>

#include "LibraryConvertFixture.h"
#include "gnss/Vector3.h"

namespace rtklib {

inline bool installed() {
  return !QStandardPaths::findExecutable("convbin").isEmpty() && !QStandardPaths::findExecutable("rnx2rtkp").isEmpty();
}

// Runs a program to its end and gives its standard output.
inline QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A settings file for "rnx2rtkp -k": single-point positions from GPS (its -sys option is broken).
inline void writeSppSettings(const QString& path) {
  std::ofstream f(path.toStdString());
  f << "pos1-posmode=single\npos1-ionoopt=brdc\npos1-tropopt=saas\npos1-navsys=1\n";
}

// rnx2rtkp's ECEF positions (-e) by their time text ("2008/05/26 06:01:34.000").
inline std::map<std::string, gnss::Vector3> positions(const QString& text) {
  std::map<std::string, gnss::Vector3> out;
  for (const QString& line : text.split('\n')) {
    if (line.startsWith('%') || line.trimmed().isEmpty()) continue;
    const QStringList f = line.simplified().split(' ');
    if (f.size() < 5) continue;
    out[(f[0] + ' ' + f[1]).toStdString()] = {f[2].toDouble(), f[3].toDouble(), f[4].toDouble()};
  }
  return out;
}

// Single-point positions of an observation/navigation pair.
inline std::map<std::string, gnss::Vector3> solve(const QString& settings, const QString& obs, const QString& nav) {
  return positions(run("rnx2rtkp", {"-k", settings, "-e", obs, nav}));
}

// The mean of solved positions and how many there are.
struct MeanPosition {
  int count = 0;
  double x = 0.0, y = 0.0, z = 0.0;
};
inline MeanPosition mean(const std::map<std::string, gnss::Vector3>& solved) {
  MeanPosition m;
  for (const auto& [time, p] : solved) {
    m.x += p.x;
    m.y += p.y;
    m.z += p.z;
    ++m.count;
  }
  if (m.count > 0) {
    m.x /= m.count;
    m.y /= m.count;
    m.z /= m.count;
  }
  return m;
}

// Conversions checked with RTKLIB: skipped where it is not installed.
class Fixture : public LibraryConvertFixture {
 protected:
  void SetUp() override {
    if (!installed()) GTEST_SKIP() << "RTKLIB (convbin, rnx2rtkp) is not installed: the comparison is skipped";
    LibraryConvertFixture::SetUp();
  }
};

}  // namespace rtklib
