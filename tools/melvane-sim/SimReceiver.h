#pragma once
// The simulated receiver without its links: it takes the bytes each port receives, answers "$$"
// command frames and obeys text commands, and produces its logs as time goes on. Links (TCP,
// pseudo-terminal, a file) move bytes in and out; everything the receiver is lives here, so a
// client that reconnects finds it as it left it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CommandInputParser.h"
#include "FirmwareLoader.h"
#include "LockoutSet.h"
#include "LogEngine.h"
#include "ReceiverIdentity.h"
#include "RadioBoard.h"
#include "RadioModule.h"
#include "ReceiverMemory.h"
#include "SourceTable.h"

class SimReceiver {
 public:
  static constexpr std::size_t kBlockData = 2048;  // data bytes of a full file block (message 500)
  static constexpr std::uint16_t kFileBlockMessage = 500;

  explicit SimReceiver(const SimConfig& config);

  // Sets the receiver's time; with defaultLogs the power-on log set is switched on.
  void start(std::int64_t gpsMs, bool defaultLogs = true);

  // Bytes received on a port; answers for that port are appended to answer.
  void receive(int port, const std::uint8_t* data, std::size_t length, std::int64_t nowMs, Bytes& answer);
  // One text command line (as received without its line end).
  void executeText(const std::string& line, std::int64_t nowMs);
  // Logs due up to nowMs, for every port that is not streaming a file.
  void advance(std::int64_t nowMs, Bytes& out, std::int64_t maxCatchUpMs = LogScheduler::kNever);
  std::int64_t nextDueMs() const { return m_engine.nextDueMs(); }

  // A streamed ("FW") download in progress on the port: the next frames, up to about maxBytes.
  // Returns true while more remains.
  bool pullStream(int port, std::size_t maxBytes, Bytes& out);
  bool streaming(int port) const;
  // The port's link went away: its partial input and its stream are dropped.
  void portClosed(int port);

  ReceiverMemory& memory() { return m_memory; }
  const ReceiverIdentity& identity() const { return m_identity; }
  const LockoutSet& lockouts() const { return m_lockouts; }
  LogEngine& engine() { return m_engine; }
  std::size_t rejectedFrames() const;
  FirmwareLoader& loader() { return m_loader; }
  const FirmwareLoader& loader() const { return m_loader; }
  const RadioBoard& radioBoard() const { return m_radioBoard; }
  const RadioModule* radioModule() const { return m_radioModule ? &*m_radioModule : nullptr; }

  // Stored settings: restored at start ("SJ" payload form), and the handler is told after every
  // "SJ" so the settings can be kept.
  void restoreSettings(const std::vector<std::uint8_t>& payload) { m_identity.applySettings(payload.data(), payload.size()); }
  void setSettingsChangedHandler(std::function<void(const std::vector<std::uint8_t>& answer)> h) {
    m_settingsChanged = std::move(h);
  }

  // After the loader accepted an upload the receiver processes it for this long, then runs again.
  static constexpr std::int64_t kFirmwareProcessingMs = 3000;

 private:
  struct Stream {
    std::vector<std::uint8_t> bytes;
    std::size_t offset = 0;
    std::uint8_t address = 0;
    bool finished = true;
  };
  struct Port {
    CommandInputParser parser;
    Stream stream;
    std::uint8_t answerAddress = 0x10;  // of the last "$$" frame; the radio board answers with it
  };

  void executeFrame(Port& port, const ReceivedCommand& command, std::int64_t nowMs, Bytes& answer);
  void sendBlock(std::uint32_t id, std::uint32_t number, std::int64_t nowMs, Bytes& answer);
  bool lockout(const std::string& what, bool lock);

  SimConfig m_config;
  ReceiverIdentity m_identity;
  LockoutSet m_lockouts;
  SourceTable m_sourceTable;
  ReceiverMemory m_memory;
  LogEngine m_engine;
  std::map<int, Port> m_ports;
  std::int64_t m_nowMs = 0;
  FirmwareLoader m_loader;
  std::int64_t m_restartAtMs = -1;  // the loader hands back at this time (an accepted upload)
  RadioBoard m_radioBoard;
  std::optional<RadioModule> m_radioModule;
  std::function<void(const std::vector<std::uint8_t>&)> m_settingsChanged;
};
