#pragma once
// Runs RTKLIB's rnx2rtkp on an observation and a navigation file and averages the positions it
// solves (ECEF, metres).
#include <QProcess>
#include <QString>
#include <QStringList>

struct Rnx2rtkpPositions {
  int count = 0;
  double x = 0.0, y = 0.0, z = 0.0;  // mean

  static Rnx2rtkpPositions solve(const QString& conf, const QString& obs, const QString& nav) {
    QProcess p;
    p.start("rnx2rtkp", {"-k", conf, "-e", obs, nav});
    p.waitForFinished(60000);
    Rnx2rtkpPositions r;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
      if (line.startsWith('%') || line.trimmed().isEmpty()) continue;
      const QStringList f = line.simplified().split(' ');
      if (f.size() < 5) continue;
      r.x += f[2].toDouble();
      r.y += f[3].toDouble();
      r.z += f[4].toDouble();
      ++r.count;
    }
    if (r.count > 0) {
      r.x /= r.count;
      r.y /= r.count;
      r.z /= r.count;
    }
    return r;
  }
};
