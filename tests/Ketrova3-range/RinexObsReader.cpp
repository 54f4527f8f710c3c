/*
 * Parses a RINEX 3 observation file in one pass. Header lines are recognised by the label in
 * columns 60–79, which fills the per-system observation type lists and the GLONASS slot-to-channel
 * map until END OF HEADER switches to the body. In the body, each '>' line opens a new epoch. The
 * satellite lines after it are cut into 16-column fields, named by their system's type list and
 * stored into the newest epoch.
 */
#include "RinexObsReader.h"

#include <QFile>
#include <QTextStream>

namespace {
std::string field(const std::string& line, std::size_t from, std::size_t width)
{
    // A start past the end gives an empty string, and substr clips a width that runs past the end,
    // so short lines give short fields.
    return from < line.size() ? line.substr(from, width) : std::string();
}
bool blank(const std::string& s)
{
    return s.find_first_not_of(' ') == std::string::npos;
}
}  // namespace

bool RinexObsReader::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_error = "cannot open " + path.toStdString();
        return false;
    }
    QTextStream in(&file);
    bool inHeader = true;
    char continuedSystem = 0;
    std::size_t expected = 0;
    while (!in.atEnd()) {
        const std::string line = in.readLine().toStdString();
        if (inHeader) {
            const std::string label = field(line, 60, 20);
            if (label.rfind("RINEX VERSION / TYPE", 0) == 0 && field(line, 5, 1) != "3") {
                m_error = "not RINEX 3: " + line;
                return false;
            }
            if (label.rfind("SYS / # / OBS TYPES", 0) == 0) {
                // A system letter in column 0 starts that system's list. A blank there marks a
                // continuation line that adds to the last system, at most 13 types per line, until
                // the declared count is reached.
                if (line[0] != ' ') {
                    continuedSystem = line[0];
                    expected = std::stoul(field(line, 3, 3));
                }
                for (std::size_t i = 0; i < 13 && m_types[continuedSystem].size() < expected; ++i)
                    m_types[continuedSystem].push_back(field(line, 7 + 4 * i, 3));
            }
            if (label.rfind("GLONASS SLOT / FRQ #", 0) == 0) {
                for (std::size_t i = 0; i < 8; ++i) {
                    const std::string slot = field(line, 4 + 7 * i, 3);
                    if (slot.size() < 3 || slot[0] != 'R')
                        continue;
                    m_glonassChannels[std::stoi(slot.substr(1))] = std::stoi(field(line, 8 + 7 * i, 2));
                }
            }
            if (label.rfind("END OF HEADER", 0) == 0)
                inHeader = false;
            continue;
        }
        if (line.empty())
            continue;
        if (line[0] == '>') {
            RinexObsEpoch e;
            e.year = std::stoi(field(line, 2, 4));
            e.month = std::stoi(field(line, 7, 2));
            e.day = std::stoi(field(line, 10, 2));
            e.hour = std::stoi(field(line, 13, 2));
            e.minute = std::stoi(field(line, 16, 2));
            e.second = std::stod(field(line, 19, 11));
            e.flag = std::stoi(field(line, 31, 1));
            m_epochs.push_back(std::move(e));
            continue;
        }
        // Satellite lines before the first epoch, or of a system whose types were never declared,
        // are ignored.
        if (m_epochs.empty())
            continue;
        const std::string sat = field(line, 0, 3);
        const auto types = m_types.find(sat[0]);
        if (types == m_types.end())
            continue;
        auto& values = m_epochs.back().satellites[sat];
        for (std::size_t i = 0; i < types->second.size(); ++i) {
            // Each observation takes 16 columns: 14 for the value, then the loss-of-lock digit, so
            // the third type starts at column 3 + 16 × 2 = 35.
            const std::string f = field(line, 3 + 16 * i, 14);
            if (blank(f))
                continue;
            RinexObsValue v;
            v.value = std::stod(f);
            const std::string lli = field(line, 3 + 16 * i + 14, 1);
            v.lli = blank(lli) ? 0 : std::stoi(lli);
            values[types->second[i]] = v;
        }
    }
    return true;
}
