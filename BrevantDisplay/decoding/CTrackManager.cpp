#include "CTrackManager.h"

#include <algorithm>
#include <QByteArray>
#include <cstring>
#include <string_view>

#include "BinaryLogBody.h"
#include "CLogObject.h"
#include "IAttitudeSmoother.h"
#include "ICurveHistory.h"
#include "NavigationRecordParser.h"
#include "SatelliteMessageDecoder.h"
#include "SatelliteNumbering.h"
#include "SentenceFields.h"

CTrackManager::CTrackManager() = default;
CTrackManager::~CTrackManager() = default;

namespace {

constexpr std::uint16_t kVersionId = 37;
constexpr std::uint16_t kSourceListId = 318;

// Right-aligns a text in at least five characters, as "%5s" does.
QByteArray padTo5(QByteArray text) {
  if (text.size() < 5) text.prepend(QByteArray(5 - text.size(), ' '));
  return text;
}

// Text from `from` up to a zero byte, at most `limit` bytes and never past `end`.
QByteArray textAt(const std::uint8_t* from, const std::uint8_t* end, std::size_t limit) {
  if (from >= end) return {};
  const std::size_t room = std::min<std::size_t>(static_cast<std::size_t>(end - from), limit);
  const void* zero = std::memchr(from, 0, room);
  const std::size_t n = zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - from) : room;
  return QByteArray(reinterpret_cast<const char*>(from), static_cast<qsizetype>(n));
}

}  // namespace

void CTrackManager::takeReceiverTexts(const CLogObject& message) {
  if (message.format() != CLogObject::NovatelBinary) return;
  if (message.id() == kVersionId) takeVersion(message);
  else if (message.id() == kSourceListId) takeSourceList(message);
}

void CTrackManager::takeVersion(const CLogObject& message) {
  if (message.length() < 140) return;
  const std::uint8_t* body = message.bytes() + message.headerLength();
  const std::uint8_t* bodyEnd = body + message.bodyLength();
  // Boot version text at body offset 72, software version (five characters) at body offset 56.
  const QByteArray boot = textAt(body + 72, bodyEnd, static_cast<std::size_t>(bodyEnd - body));
  const QByteArray software = textAt(body + 56, bodyEnd, 5);
  setVersionText(QString::fromLatin1("B:" + padTo5(boot) + " S:" + padTo5(software)));
}

void CTrackManager::takeSourceList(const CLogObject& message) {
  m_sourceList.clear();
  const char* body = reinterpret_cast<const char*>(message.bytes()) + message.headerLength();
  const QByteArrayView text(body, message.bodyLength());
  static constexpr QByteArrayView kTag("STR;");
  for (qsizetype at = text.indexOf(kTag); at >= 0; at = text.indexOf(kTag, at + kTag.size())) {
    const qsizetype from = at + kTag.size();
    const qsizetype end = text.indexOf(';', from);
    if (end < 0) break;  // a record cut off before its ';' is not a complete mount point
    m_sourceList.append(QString::fromLatin1(text.sliced(from, end - from)));
  }
  if (m_sourceListListener) m_sourceListListener->onSourceListChanged();
}

QString CTrackManager::satelliteLabel(std::uint8_t code) {
  return QString::fromStdString(::satelliteLabel(code));
}

std::uint16_t CTrackManager::Decode(CLogObject* message) {
  if (!message) return 0;
  const std::uint16_t id = message->id();
  const std::uint8_t* bytes = message->bytes();
  // The buffer holds at most kBufferSize bytes whatever the recorded length says.
  const std::size_t length = std::min<std::size_t>(message->length(), CLogObject::kBufferSize);
  if (!bytes) return id;
  switch (message->format()) {
    case CLogObject::NovatelBinary:
      switch (id) {
        case IdBestPos: decodeBestPos(bytes, length); break;
        case IdBestVel: decodeBestVel(bytes, length); break;
        case IdTime: decodeTime(bytes, length); break;
        case IdSatMsg: decodeSatMsg(bytes, length); break;
        default: break;
      }
      break;
    case CLogObject::NovatelText:
      if (id == IdHeading) decodeHeading(bytes, length);
      break;
    case CLogObject::Nmea:
      switch (id) {
        case IdGga: decodeGga(bytes, length); break;
        case IdNav: decodeNav(bytes, length); break;
        case IdTra: decodeTra(bytes, length); break;
        case IdYbm: decodeYbm(bytes, length); break;
        default: break;
      }
      break;
    default:
      break;
  }
  return id;
}

// --- Binary logs: all fields or none; a message too short for its last field is ignored. ---

void CTrackManager::decodeBestPos(const std::uint8_t* bytes, std::size_t length) {
  const BinaryLogBody log(bytes, length);
  if (!log.has(0, 94)) return;
  PositionSolution& p = m_position;
  p.solutionStatus = log.u32(28);
  p.positionType = log.u32(32);
  p.latitude = log.f64(36);
  p.longitude = log.f64(44);
  p.height = log.f64(52);
  p.undulation = log.f32(60);
  p.datumId = log.u32(64);
  p.latitudeSigma = log.f32(68);
  p.longitudeSigma = log.f32(72);
  p.heightSigma = log.f32(76);
  for (std::size_t i = 0; i < p.baseStationId.size(); ++i) p.baseStationId[i] = static_cast<char>(log.u8(80 + i));
  p.differentialAge = log.f32(84);
  p.solutionAge = log.f32(88);
  p.satellitesTracked = log.u8(92);
  p.satellitesInSolution = log.u8(93);
}

void CTrackManager::decodeBestVel(const std::uint8_t* bytes, std::size_t length) {
  const BinaryLogBody log(bytes, length);
  if (!log.has(0, 68)) return;
  m_velocity.horizontalSpeed = log.f64(44);
  m_velocity.trackOverGround = log.f64(52);
  m_velocity.verticalSpeed = log.f64(60);
}

void CTrackManager::decodeTime(const std::uint8_t* bytes, std::size_t length) {
  const BinaryLogBody log(bytes, length);
  if (!log.has(0, 68)) return;
  m_utc.year = log.i32(56);
  m_utc.month = log.u8(60);
  m_utc.day = log.u8(61);
  m_utc.hour = log.u8(62);
  m_utc.minute = log.u8(63);
  m_utc.seconds = log.u32(64) / 1000.0;
}

void CTrackManager::decodeSatMsg(const std::uint8_t* bytes, std::size_t length) {
  SatelliteMessage msg;
  if (!SatelliteMessageDecoder::decode(bytes, length, msg)) return;  // state unchanged
  m_gpsTime.week = msg.week;
  m_gpsTime.secondsOfWeek = msg.secondsOfWeek;
  m_satelliteHeader = msg.headerBytes;
  m_signalMask = msg.signalMask;
  (msg.secondary ? m_secondary : m_primary) = msg.satellites;
  m_snapshot = msg.snapshot;
  if (!m_curveHistory) return;
  for (int i = 0; i < msg.satellites.count; ++i) {
    const std::uint8_t code = msg.satellites.satellites[static_cast<std::size_t>(i)].code;
    if (const int system = satelliteSystem(code)) m_curveHistory->addSatelliteSystem(code, system);
  }
  m_curveHistory->addSnapshot(m_snapshot);
}

// --- Text messages: each number on its own; a missing or malformed one leaves its field. ---

namespace {

// "hhmmss.ss" as "%2d%2d%lf".
bool readTimeOfDay(std::string_view field, std::int32_t& hour, std::int32_t& minute, double& seconds) {
  std::int32_t h = 0, m = 0;
  double s = 0;
  if (!fieldnum::takeInt(field, 2, h) || !fieldnum::takeInt(field, 2, m) || !fieldnum::toDouble(field, s))
    return false;
  hour = h;
  minute = m;
  seconds = s;
  return true;
}

// "ddmm.mmmm" ("%2d%lf") or "dddmm.mmmm" ("%3d%lf") as degrees, negated for the given hemisphere.
bool readAngle(std::string_view field, std::size_t degreeDigits, std::string_view hemisphere,
               std::string_view negative, double& value) {
  std::int32_t degrees = 0;
  double minutes = 0;
  if (!fieldnum::takeInt(field, degreeDigits, degrees) || !fieldnum::toDouble(field, minutes)) return false;
  const double v = degrees + minutes / 60.0;
  value = hemisphere == negative ? -v : v;
  return true;
}

}  // namespace

void CTrackManager::decodeHeading(const std::uint8_t* bytes, std::size_t length) {
  std::string_view text = SentenceFields::messageText(bytes, length);
  const std::size_t semicolon = text.find(';');
  if (semicolon == std::string_view::npos) return;
  const SentenceFields fields(text.substr(semicolon + 1));
  std::string status;
  status.append(fields.field(0)).append(" ").append(fields.field(1));
  if (status.size() > HeadingSolution::kMaxStatusLength) status.resize(HeadingSolution::kMaxStatusLength);
  m_heading.status = status;
  fieldnum::toDouble(fields.field(2), m_heading.baselineLength);
  fieldnum::toDouble(fields.field(3), m_heading.heading);
  fieldnum::toDouble(fields.field(4), m_heading.pitch);
  if (m_heading.status.find("NARROW_INT") != std::string::npos) {
    m_heading.fixed = true;
    runSmoothing();
  }
}

void CTrackManager::decodeGga(const std::uint8_t* bytes, std::size_t length) {
  const SentenceFields f(bytes, length);
  readTimeOfDay(f.field(1), m_utc.hour, m_utc.minute, m_utc.seconds);
  readAngle(f.field(2), 2, f.field(3), "S", m_position.latitude);
  readAngle(f.field(4), 3, f.field(5), "W", m_position.longitude);
  std::int32_t quality = 0;
  if (fieldnum::toInt(f.field(6), quality)) {
    // Fix quality to the binary position types (single, PSRDIFF, NARROW_INT, NARROW_FLOAT ...).
    static constexpr std::uint32_t kType[] = {0, 16, 17, 16, 50, 34, 51, 1, 16};
    m_position.solutionStatus = 0;
    if (quality >= 0 && quality < static_cast<std::int32_t>(std::size(kType)))
      m_position.positionType = kType[quality];
  }
  fieldnum::toDouble(f.field(9), m_position.height);
  fieldnum::toFloat(f.field(13), m_position.differentialAge);
}

void CTrackManager::decodeNav(const std::uint8_t* bytes, std::size_t length) {
  const SentenceFields f(bytes, length);
  std::string_view date = f.field(1);
  std::int32_t year = 0, month = 0, day = 0;
  if (fieldnum::takeInt(date, 4, year) && fieldnum::takeInt(date, 2, month) && fieldnum::takeInt(date, 2, day)) {
    m_utc.year = year;
    m_utc.month = month;
    m_utc.day = day;
  }
  readTimeOfDay(f.field(2), m_utc.hour, m_utc.minute, m_utc.seconds);
  SystemTimeOffset* const offsets[] = {&m_offsets.gpsMinusUtc, &m_offsets.bdsMinusUtc, &m_offsets.glonassMinusUtc};
  for (std::size_t i = 0; i < std::size(offsets); ++i) {
    const std::string_view field = f.field(3 + i);
    if (field.empty()) {
      *offsets[i] = SystemTimeOffset{};  // absent, -1
    } else if (std::int32_t v = 0; fieldnum::toInt(field, v)) {
      offsets[i]->present = true;
      offsets[i]->seconds = v;
    }
  }
}

void CTrackManager::decodeTra(const std::uint8_t* bytes, std::size_t length) {
  const SentenceFields f(bytes, length);
  fieldnum::toDouble(f.field(2), m_secondHeading.heading);
  fieldnum::toDouble(f.field(3), m_secondHeading.pitch);
  std::int32_t quality = 0;
  if (fieldnum::toInt(f.field(5), quality) && quality == 4) {
    m_secondHeading.fixed = true;
    runSmoothing();
  }
}

void CTrackManager::decodeYbm(const std::uint8_t* bytes, std::size_t length) {
  if (NavigationRecordParser::parse(bytes, length, m_navigation) && m_curveHistory)
    m_curveHistory->addNavigationRecord(m_navigation);
}

void CTrackManager::runSmoothing() {
  if (m_smoother) m_smoother->smoothingStep(*this);
}
