#include "CLogObject.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

const CRuntimeClass CLogObject::classCLogObject{"CLogObject", &CMyObject::classCMyObject};

CLogObject::CLogObject(int format) : m_format(format), m_bytes(kBufferSize, 0) { setKind(kKind); }
CLogObject::CLogObject(const CLogObject& other) = default;
CLogObject::~CLogObject() = default;
const CRuntimeClass* CLogObject::GetRuntimeClass() const { return &classCLogObject; }

std::uint16_t CLogObject::scan(const std::uint8_t* data, std::size_t length, std::size_t& consumed) {
  for (std::size_t i = 0; i < length; ++i) {
    if (const std::uint16_t id = scanByte(data[i])) {
      consumed = i + 1;
      return id;
    }
  }
  consumed = length;
  return 0;
}

void CLogObject::takeMessage(const CLogObject& scanner) {
  // The buffer holds every message a scanner can complete (a binary frame may fill all 65,536
  // bytes), so the whole message is kept rather than recorded with length 0.
  m_length = static_cast<std::uint32_t>(std::min<std::size_t>(scanner.m_length, kBufferSize));
  std::memcpy(m_bytes.data(), scanner.m_bytes.data(), m_length);
  m_headerLength = scanner.m_headerLength;
  m_bodyLength = scanner.m_bodyLength;
  ++m_count;
}

void CLogObject::assign(std::uint16_t id, const std::uint8_t* data, std::size_t length) {
  m_id = id;
  m_length = static_cast<std::uint32_t>(std::min(length, kBufferSize));
  if (data && m_length) std::memcpy(m_bytes.data(), data, m_length);
  if (m_format == NovatelBinary && m_length >= 10) {
    m_headerLength = m_bytes[3];
    m_bodyLength = static_cast<std::uint16_t>(m_bytes[8] | (m_bytes[9] << 8));
  } else {
    m_headerLength = 0;
    m_bodyLength = 0;
  }
}

namespace {

using NameRow = std::pair<std::uint16_t, const char*>;

// Sorted by identifier for the binary search below.
constexpr std::array<NameRow, 58> kNames{{
    {0, "UNKNOWN"},       {8, "IONUTCB"},
    {37, "VERSIONB"},     {41, "RAWEPHEMB"},
    {42, "BESTPOSB"},     {43, "RANGEB"},
    {47, "PSRPOSB"},      {48, "SATVISB"},
    {71, "GPSEPHEMB/BD2EPHEMB"}, {74, "RAWALMB"},
    {83, "TRACKSTATB"},   {87, "GPYMB"},
    {99, "BESTVELB"},     {101, "TIMEB"},
    {140, "RANGECMPB/RANGECMP2B/RANGECMPSLAVEB"}, {174, "PSRDOPB"},
    {175, "REFSTATIONB"}, {207, "GPTRA"},
    {208, "GPTRP"},       {209, "GPNTR"},
    {211, "GPCDT"},       {218, "GPGGA"},
    {219, "GPGLL"},       {221, "GPGSA"},
    {222, "GPGST"},       {223, "GPGSV"},
    {224, "GPRMB"},       {225, "GPRMC"},
    {226, "GPVTG"},       {228, "GPHDT"},
    {229, "PTNLPJK"},     {237, "GPHPR"},
    {238, "GPNAV"},       {241, "BESTXYZB"},
    {259, "GPGGARTK"},    {276, "GPZDA"},
    {318, "SOURCELIST"},  {390, "CMROBSB"},
    {391, "CMRREFB"},     {396, "RTCMDATA1B"},
    {399, "RTCM1819B"},   {402, "RTCM3B"},
    {412, "BD2RAWEPHEMB"}, {723, "GLOEPHEMERIS"},
    {741, "BD2RAWALMB"},  {781, "RTCM1104B"},
    {785, "RTCM1002B"},   {787, "RTCM1004B"},
    {788, "RTCM1005B"},   {789, "RTCM1006B"},
    {792, "GLORAWEPHEMB"}, {856, "RTCM1007B"},
    {857, "RTCM1008B"},   {898, "RTCM1010B"},
    {911, "SATMSGB"},     {971, "HEADINGA"},
    {999, "RTCM1033B"},   {1122, "GALEPHEMERIS/GALRAWEPHEMB"},
}};

constexpr bool sortedById() {
  for (std::size_t i = 1; i < kNames.size(); ++i)
    if (kNames[i - 1].first >= kNames[i].first) return false;
  return true;
}
static_assert(sortedById(), "the name table must stay sorted by identifier");

}  // namespace

const char* CLogObject::messageName(std::uint16_t id) {
  const auto it = std::lower_bound(kNames.begin(), kNames.end(), id,
                                   [](const NameRow& row, std::uint16_t key) { return row.first < key; });
  return it != kNames.end() && it->first == id ? it->second : "UNKOWN";
}
