#pragma once
// The message manager: runs the NMEA, binary and ASCII scanners over every routed block and keeps
// one message object per message kind.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "CMyObject.h"
#include "CNmeaFormat.h"
#include "CNovatelBinary.h"
#include "CNovatelText.h"

class CLogObject;
class IMessageListener;
class ISentenceListener;

// Raw-data logger's per-message hook (local logging).
class IMessageHook {
 public:
  virtual ~IMessageHook() = default;
  virtual void onMessage(CLogObject* message) = 0;
};

// The radio module protocol parser, given every routed block unchanged while a radio dialog is open.
class IRadioFrameParser {
 public:
  virtual ~IRadioFrameParser() = default;
  virtual void onBytes(const std::uint8_t* data, std::size_t length) = 0;
};

class CLogManager : public CMyObject {
 public:
  CLogManager();
  ~CLogManager() override;

  // Scans the block byte by byte: for every byte the NMEA, binary and ASCII scanners in this order;
  // each completed, checked message with a non-zero identifier updates or creates its message object
  // and is published: an NMEA sentence first to the sentence listener, then every message to the
  // logger hook and to the message listener (the document: receiver state and views). Afterwards
  // the block goes unchanged to the radio frame parser, if one is set.
  void onData(const std::uint8_t* data, std::size_t length);

  // Message objects in order of first reception.
  const std::vector<std::unique_ptr<CLogObject>>& objects() const { return m_objects; }
  // The object of one message kind, or nullptr.
  CLogObject* find(int format, std::uint16_t id) const;
  void setMessageHook(IMessageHook* hook) { m_hook = hook; }
  void setRadioParser(IRadioFrameParser* parser) { m_radio = parser; }
  IRadioFrameParser* radioParser() const { return m_radio; }
  // Listeners are not owned; nullptr unregisters.
  void setSentenceListener(ISentenceListener* listener) { m_sentences = listener; }
  void setMessageListener(IMessageListener* listener) { m_listener = listener; }

 private:
  CLogObject* findOrCreate(const CLogObject& scanner);
  void notify(CLogObject* message);
  void completed(int lane);

  IMessageHook* m_hook = nullptr;
  ISentenceListener* m_sentences = nullptr;
  IMessageListener* m_listener = nullptr;
  IRadioFrameParser* m_radio = nullptr;
  CNmeaFormat m_nmea;
  CNovatelBinary m_binary;
  CNovatelText m_text;
  std::vector<std::unique_ptr<CLogObject>> m_objects;
  // (format << 16 | identifier) -> object, so finding a kind does not walk the list.
  std::unordered_map<std::uint32_t, CLogObject*> m_index;
};
