#pragma once
// A small RINEX 3 observation reader for the tests: the observation types of each system from the
// header and, per epoch, each satellite's values by type. Enough to read what convbin writes.

#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct RinexObsValue {
    double value = 0.0;
    int lli = 0;  // loss-of-lock indicator, 0 when blank
};

struct RinexObsEpoch {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0.0;
    int flag = 0;
    // "G03" -> {"C1C" -> value, ...}; blank fields are absent.
    std::map<std::string, std::map<std::string, RinexObsValue>> satellites;
};

class RinexObsReader {
public:
    // Reads the whole file; false (with error()) when it is not a readable RINEX 3 observation file.
    bool read(const QString& path);

    const std::vector<RinexObsEpoch>& epochs() const { return m_epochs; }
    const std::map<char, std::vector<std::string>>& types() const { return m_types; }
    // "GLONASS SLOT / FRQ #": slot -> frequency channel.
    const std::map<int, int>& glonassChannels() const { return m_glonassChannels; }
    const std::string& error() const { return m_error; }

private:
    std::map<char, std::vector<std::string>> m_types;
    std::map<int, int> m_glonassChannels;
    std::vector<RinexObsEpoch> m_epochs;
    std::string m_error;
};
