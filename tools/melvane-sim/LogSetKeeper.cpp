#include "LogSetKeeper.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

namespace {
std::vector<std::string> upperWords(const std::string& line) {
  std::vector<std::string> words;
  std::string w;
  for (const char c : line) {
    if (c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}

bool isPort(const std::string& w) {
  static const char* const prefixes[] = {"COM", "USB", "ICOM", "NCOM", "XCOM"};
  for (const char* p : prefixes) {
    const std::size_t n = std::strlen(p);
    if (w.size() > n && w.compare(0, n, p) == 0 &&
        std::all_of(w.begin() + static_cast<std::ptrdiff_t>(n), w.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
      return true;
  }
  return w == "THISPORT" || w == "ALLPORTS";
}
}  // namespace

void LogSetKeeper::seed(const std::vector<std::string>& names) {
  for (const std::string& n : names) m_entries.push_back({n, "", "POWER-ON"});
}

void LogSetKeeper::feed(int link, const std::uint8_t* data, std::size_t length) {
  std::vector<ReceivedCommand> commands;
  m_parsers[link].feed(data, length, commands);
  bool changed = false;
  for (const ReceivedCommand& c : commands) {
    if (c.kind != ReceivedCommand::Kind::Text) continue;
    const std::size_t before = m_entries.size();
    const std::string was = report();
    apply(c.text);
    changed = changed || before != m_entries.size() || was != report();
  }
  if (changed) writeReport();
}

void LogSetKeeper::apply(const std::string& line) {
  const std::vector<std::string> w = upperWords(line);
  if (w.empty()) return;
  if (w[0] == "UNLOGALL") {
    m_entries.clear();
    return;
  }
  if (w[0] != "LOG" && w[0] != "UNLOG") return;
  std::size_t i = 1;
  std::string port;
  if (i + 1 < w.size() && isPort(w[i])) port = w[i++];
  if (i >= w.size()) return;
  const std::string name = w[i++];
  const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.name == name; });
  if (w[0] == "UNLOG") {
    if (found != m_entries.end()) m_entries.erase(found);
    return;
  }
  std::string trigger;
  for (; i < w.size(); ++i) trigger += (trigger.empty() ? "" : " ") + w[i];
  // A log sent once is a request, not part of the set.
  if (trigger.empty() || trigger == "ONCE") return;
  if (found != m_entries.end()) {
    found->port = port;
    found->trigger = trigger;
  } else {
    m_entries.push_back({name, port, trigger});
  }
}

std::string LogSetKeeper::report() const {
  std::string out;
  for (const Entry& e : m_entries)
    out += e.name + " " + (e.port.empty() ? "-" : e.port) + " " + (e.trigger.empty() ? "-" : e.trigger) + "\n";
  return out;
}

bool LogSetKeeper::writeReport() const {
  if (m_path.empty()) return true;
  std::ofstream f(m_path, std::ios::binary | std::ios::trunc);
  f << report();
  return static_cast<bool>(f);
}
