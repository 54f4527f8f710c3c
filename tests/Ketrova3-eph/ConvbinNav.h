#pragma once
// RTKLIB's convbin as an independent decoder for the tests: runs it on a receiver file into a
// temporary folder and reads back the RINEX 3.02 navigation file it writes (G, R and C records,
// 'D' exponents). Only what these tests compare is read.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace convbin {

struct NavRecord {
    char system = 0;
    int prn = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0.0;
    std::vector<double> values;  // line 1's three values, then four per following line
};

inline double navNumber(const std::string& line, std::size_t col)
{
    if (col >= line.size())
        return 0.0;
    std::string s = line.substr(col, 19);
    std::replace(s.begin(), s.end(), 'D', 'E');
    return std::strtod(s.c_str(), nullptr);
}

inline std::vector<NavRecord> readNav(const std::string& path)
{
    std::vector<NavRecord> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line) && line.find("END OF HEADER") == std::string::npos) {
    }
    while (std::getline(in, line)) {
        if (line.size() < 23 || (line[0] != 'G' && line[0] != 'R' && line[0] != 'C'))
            continue;
        NavRecord r;
        r.system = line[0];
        r.prn = std::stoi(line.substr(1, 2));
        r.year = std::stoi(line.substr(4, 4));
        r.month = std::stoi(line.substr(9, 2));
        r.day = std::stoi(line.substr(12, 2));
        r.hour = std::stoi(line.substr(15, 2));
        r.minute = std::stoi(line.substr(18, 2));
        r.second = std::stod(line.substr(21, 2));
        for (int k = 0; k < 3; ++k)
            r.values.push_back(navNumber(line, 23 + 19 * static_cast<std::size_t>(k)));
        const int more = r.system == 'R' ? 3 : 7;
        for (int l = 0; l < more && std::getline(in, line); ++l)
            for (int k = 0; k < 4; ++k)
                r.values.push_back(navNumber(line, 4 + 19 * static_cast<std::size_t>(k)));
        out.push_back(r);
    }
    return out;
}

// Runs "convbin -r FORMAT INPUT -v 3.02" with every output inside `dir` (never beside the input);
// gives the navigation file's path, or an empty text with the reason in `why`.
inline std::string run(const QTemporaryDir& dir, const QString& format, const QString& input, QString* why)
{
    const QString exe = QStandardPaths::findExecutable("convbin");
    if (exe.isEmpty()) {
        *why = "convbin (Debian package rtklib) is not installed";
        return {};
    }
    const QString nav = dir.filePath("out.nav");
    QProcess p;
    p.start(exe, {"-r", format, input, "-v", "3.02", "-d", dir.path(), "-o", dir.filePath("out.obs"), "-n", nav});
    if (!p.waitForFinished(60000) || p.exitCode() != 0 || !QFile::exists(nav)) {
        *why = "convbin failed: " + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return nav.toStdString();
}

}  // namespace convbin
