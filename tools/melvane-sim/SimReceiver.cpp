#include "SimReceiver.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "AnswerFramer.h"
#include "LogFraming.h"
#include "MemoryBuilder.h"
#include "gnss/LittleEndian.h"

namespace {

std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> words;
  std::string w;
  for (char c : line) {
    if (c == ' ' || c == ',' || c == '\t') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}

// Port names a log command may name before the log ("log com1 gpgga ontime 1"). The simulated
// receiver has one output and sends every log on every link.
bool isPortName(const std::string& w) {
  static const char* prefixes[] = {"com", "usb", "icom", "ncom", "xcom"};
  for (const char* p : prefixes) {
    const std::size_t n = std::strlen(p);
    if (w.size() > n && w.compare(0, n, p) == 0 &&
        std::all_of(w.begin() + static_cast<std::ptrdiff_t>(n), w.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      return true;
  }
  return w == "thisport" || w == "allports";
}

bool parseNumber(const std::string& w, double* v) {
  if (w.empty()) return false;
  char* end = nullptr;
  *v = std::strtod(w.c_str(), &end);
  return end && *end == '\0';
}

bool is(const ReceivedCommand& c, const char* two) { return c.code[0] == two[0] && c.code[1] == two[1]; }

}  // namespace

SimReceiver::SimReceiver(const SimConfig& config)
    : m_config(config),
      m_identity(config),
      m_engine(m_identity, m_lockouts, m_sourceTable),
      m_loader(config.serial, config.hardwareCode) {
  MemoryBuilder::build(config, &m_memory);
  m_loader.setFlaky(config.flakyLoader);
  if (config.radioVersion == 1 || config.radioVersion == 2) m_radioModule.emplace(config.radioVersion);
}

void SimReceiver::start(std::int64_t gpsMs, bool defaultLogs) {
  m_nowMs = gpsMs;
  if (defaultLogs) m_engine.requestDefaultLogs(gpsMs);
}

std::size_t SimReceiver::rejectedFrames() const {
  std::size_t n = 0;
  for (const auto& [id, p] : m_ports) n += p.parser.rejectedFrames();
  return n;
}

void SimReceiver::receive(int portId, const std::uint8_t* data, std::size_t length, std::int64_t nowMs,
                          Bytes& answer) {
  m_nowMs = std::max(m_nowMs, nowMs);
  Port& port = m_ports[portId];
  std::vector<ReceivedCommand> commands;
  port.parser.feed(data, length, commands);
  for (const ReceivedCommand& c : commands) {
    if (c.kind == ReceivedCommand::Kind::Frame) {
      executeFrame(port, c, m_nowMs, answer);
    } else if (c.kind == ReceivedCommand::Kind::AsciiFrame) {
      if (!m_loader.active()) m_radioBoard.handle(c, port.answerAddress, answer);
    } else {
      executeText(c.text, m_nowMs);
    }
  }
}

void SimReceiver::advance(std::int64_t nowMs, Bytes& out, std::int64_t maxCatchUpMs) {
  m_nowMs = std::max(m_nowMs, nowMs);
  if (m_loader.active() && m_restartAtMs >= 0 && m_nowMs >= m_restartAtMs) {
    m_loader.leave();
    m_restartAtMs = -1;
  }
  if (m_loader.active()) {
    // In the boot loader the receiver sends no logs; time goes on, so none are owed afterwards.
    Bytes dropped;
    m_engine.run(m_nowMs, dropped, maxCatchUpMs);
    return;
  }
  m_engine.run(m_nowMs, out, maxCatchUpMs);
}

bool SimReceiver::streaming(int port) const {
  auto it = m_ports.find(port);
  return it != m_ports.end() && !it->second.stream.finished;
}

void SimReceiver::portClosed(int portId) {
  auto it = m_ports.find(portId);
  if (it == m_ports.end()) return;
  it->second.parser.reset();
  it->second.stream = Stream{};
}

bool SimReceiver::pullStream(int portId, std::size_t maxBytes, Bytes& out) {
  auto it = m_ports.find(portId);
  if (it == m_ports.end()) return false;
  Stream& s = it->second.stream;
  std::size_t written = 0;
  while (!s.finished && written < maxBytes) {
    const std::size_t n = std::min(AnswerFramer::kFramePayload, s.bytes.size() - s.offset);
    AnswerFramer::frame(out, "FW", s.address, s.bytes.data() + s.offset, n);
    s.offset += n;
    written += n + 9;
    // A frame shorter than 55 bytes (empty after an exact multiple) ends the file.
    if (n < AnswerFramer::kFramePayload) s = Stream{};
  }
  return !s.finished;
}

void SimReceiver::sendBlock(std::uint32_t id, std::uint32_t number, std::int64_t nowMs, Bytes& answer) {
  Bytes body(8);
  gnss::le::put32(&body[0], id);
  const std::vector<std::uint8_t> file = m_memory.fileBytes(id);
  const std::size_t blocks = file.size() / kBlockData + 1;  // the last block is the first short one
  if (file.empty() || number == 0 || number > blocks) number = 0;  // block 0: the receiver gives up
  gnss::le::put32(&body[4], number);
  if (number > 0) {
    const std::size_t from = (number - 1) * kBlockData;
    const std::size_t to = std::min(file.size(), from + kBlockData);
    body.insert(body.end(), file.begin() + static_cast<std::ptrdiff_t>(from), file.begin() + static_cast<std::ptrdiff_t>(to));
  }
  LogFraming::binary(answer, kFileBlockMessage, 0, nowMs, body);
}

void SimReceiver::executeFrame(Port& port, const ReceivedCommand& c, std::int64_t nowMs, Bytes& answer) {
  const std::vector<std::uint8_t>& p = c.payload;
  const std::uint8_t address = c.address;
  if (m_radioModule && m_radioModule->handle(c, answer)) return;
  if (m_loader.handle(c, answer)) {
    if (m_loader.outcome() == FirmwareLoader::Outcome::Accepted && m_restartAtMs < 0 && m_loader.active() &&
        is(c, "SX") && (address & AnswerFramer::kAnswerAddressMask) == FirmwareLoader::kFinalAddress)
      m_restartAtMs = nowMs + kFirmwareProcessingMs;
    return;
  }
  // The boot loader knows nothing but its own frames.
  if (m_loader.active()) return;
  port.answerAddress = static_cast<std::uint8_t>(address & AnswerFramer::kAnswerAddressMask);
  if (is(c, "SI")) {
    AnswerFramer::answer(answer, "SI", address,
                         m_identity.identification(ReceiverMemory::kBlocks, m_memory.freeBlocks()));
  } else if (is(c, "SJ")) {
    m_identity.applySettings(p.data(), p.size());
    if (m_settingsChanged && p.size() >= 2)
      m_settingsChanged(m_identity.identification(ReceiverMemory::kBlocks, m_memory.freeBlocks()));
  } else if (is(c, "SD")) {
    AnswerFramer::answer(answer, "SD", address, m_identity.startupStatus());
  } else if (is(c, "KC")) {
    AnswerFramer::answer(answer, "KC", address, {0xAA});
  } else if (is(c, "FM")) {
    AnswerFramer::answer(answer, "FM", address, m_memory.directory());
  } else if (is(c, "FW")) {
    if (p.size() < 4) return;
    Stream s;
    s.bytes = m_memory.fileBytes(gnss::le::u32(p.data()));
    s.address = address;
    s.finished = false;  // an unknown file streams as one empty frame
    port.stream = std::move(s);
  } else if (is(c, "FB")) {
    if (p.size() < 4) return;
    sendBlock(gnss::le::u32(p.data()), 1, nowMs, answer);
  } else if (is(c, "FF")) {
    if (p.size() < 9) return;
    const std::uint32_t id = gnss::le::u32(p.data());
    const std::uint32_t number = gnss::le::u32(p.data() + 4);
    if (p[8] == 1) {
      // Acknowledged: the next block, unless the acknowledged one was the last.
      const std::size_t blocks = m_memory.fileBytes(id).size() / kBlockData + 1;
      if (number < blocks || !m_memory.hasFile(id)) sendBlock(id, number + 1, nowMs, answer);
    } else {
      sendBlock(id, number == 0 ? 1 : number, nowMs, answer);  // rejected: the same block again
    }
  } else if (is(c, "FT")) {
    port.stream = Stream{};
    AnswerFramer::answer(answer, "FT", address, {});
  } else if (is(c, "FS")) {
    if (p.size() >= 4) m_memory.deleteFile(gnss::le::u32(p.data()));
  } else if (is(c, "FX")) {
    if (p.size() < 15) return;
    std::uint8_t name[8];
    std::memcpy(name, &p[6], 4);
    std::memcpy(name + 4, &p[11], 4);
    m_memory.editStation(gnss::le::u32(p.data()), static_cast<std::int16_t>(gnss::le::u16(&p[4])), name, p[10]);
  } else if (is(c, "MK")) {
    if (p.size() < 3) return;
    const std::size_t first = gnss::le::u16(p.data());
    const std::size_t count = p[2];
    m_memory.erase(first, count);
    std::size_t last = count == 0 ? first : first + count - 1;
    last = std::min<std::size_t>(last, ReceiverMemory::kBlocks - 1);
    Bytes reply(2);
    gnss::le::put16(reply.data(), static_cast<std::uint16_t>(last));
    AnswerFramer::answer(answer, "MK", address, reply);
  } else if (is(c, "MH")) {
    m_memory.eraseAll();
  }
  // "ST" and codes this receiver does not know are ignored.
}

bool SimReceiver::lockout(const std::string& what, bool lock) {
  SatSystem system;
  if (what == "gps") {
    system = SatSystem::Gps;
  } else if (what == "bd2" || what == "bds" || what == "beidou") {
    system = SatSystem::Bds;
  } else if (what == "glonass" || what == "glo") {
    system = SatSystem::Glonass;
  } else if (what == "galileo" || what == "gal") {
    system = SatSystem::Galileo;
  } else {
    double v = 0;
    if (!parseNumber(what, &v) || v < 1 || v > 255) return false;
    const auto satellite = static_cast<std::uint8_t>(v);
    if (lock)
      m_lockouts.lockSatellite(satellite);
    else
      m_lockouts.unlockSatellite(satellite);
    return true;
  }
  if (lock)
    m_lockouts.lockSystem(system);
  else
    m_lockouts.unlockSystem(system);
  return true;
}

void SimReceiver::executeText(const std::string& line, std::int64_t nowMs) {
  m_nowMs = std::max(m_nowMs, nowMs);
  std::vector<std::string> w = splitWords(line);
  if (w.empty()) return;
  const std::string verb = w[0];
  if (verb == "log" || verb == "unlog") {
    std::size_t i = 1;
    if (i < w.size() && isPortName(w[i]) && i + 1 < w.size()) ++i;
    if (i >= w.size()) return;
    const std::string name = w[i++];
    if (verb == "unlog") {
      m_engine.scheduler().cancel(name);
      return;
    }
    LogTrigger trigger = LogTrigger::Once;
    double period = 0, offset = 0;
    if (i < w.size()) {
      const std::string& t = w[i++];
      if (t == "ontime") {
        if (i >= w.size() || !parseNumber(w[i++], &period)) return;
        if (i < w.size()) parseNumber(w[i], &offset);
        trigger = LogTrigger::OnTime;
      } else if (t == "onchanged" || t == "onnew") {
        trigger = LogTrigger::OnChanged;
      }
    }
    m_engine.scheduler().request(name, trigger, static_cast<std::int64_t>(period * 1000.0 + 0.5),
                                 static_cast<std::int64_t>(offset * 1000.0 + 0.5), m_nowMs);
  } else if (verb == "reset") {
    // The receiver restarts into its boot loader and waits for the updater.
    m_loader.reset();
    m_restartAtMs = -1;
    for (auto& [id, p] : m_ports) p.stream = Stream{};
  } else if (verb == "unlogall") {
    m_engine.scheduler().cancelAll();
  } else if ((verb == "lockout" || verb == "unlockout") && w.size() >= 2) {
    lockout(w[1], verb == "lockout");
  } else if (verb == "set" && w.size() >= 8 && w[1] == "datalink" && w[2] == "gprs" && w[3] == "cors" &&
             w[4] == "param") {
    // "set datalink gprs cors param APN HOST PORT TCP Client": the modem fetches the caster's
    // source table, which the receiver sends as SOURCELIST.
    m_sourceTable.fetch(w[6], w[7]);
    const std::vector<std::string> active = m_engine.scheduler().activeLogs();
    if (std::find(active.begin(), active.end(), "SOURCELIST") == active.end())
      m_engine.scheduler().request("SOURCELIST", LogTrigger::Once, 0, 0, m_nowMs);
  }
  // Other commands (interfacemode, saveconfig, set ..., tst ...) are accepted without effect.
}
