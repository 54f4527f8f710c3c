/*
 * Converts one input file into RINEX observation, navigation and meteorological files. convert
 * scans the input with CObsFile, copies its ephemerides into a COrbit and writes the navigation
 * files, then reads the records one by one. Each epoch goes through ConversionRun, which filters
 * it by sample interval and week, writes the header before the first kept epoch, fills the
 * library's epoch structure, and sends the library's text to a background writer. Occupation
 * position records hold epochs in a HeldEpochStore until the occupation is decided. With
 * smoothing, every epoch is held and written after reading ends, with occupation markers placed by
 * time.
 */
#include "rinex/CRinexConverter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "Ketrova3/IReceiverDecode.h"
#include "Ketrova3/IRinexFormat.h"
#include "gnss/COrbit.h"
#include "gnss/GpsTime.h"
#include "rinex/CObsFile.h"
#include "rinex/HeldEpochStore.h"
#include "rinex/PseudorangeSmoother.h"
#include "rinex/IConvertProgress.h"
#include "rinex/ObservedSignals.h"
#include "rinex/BackgroundFileWriter.h"
#include "rinex/GzipFile.h"
#include "rinex/RinexFileNames.h"
#include "rinex/RinexObsHeader.h"

namespace fs = std::filesystem;

namespace {

// The text of one epoch record. The library leaves out whatever does not fit, so the buffer must
// hold the largest record: 59 satellites with every signal and kind take over 15 000 characters in
// version 3. This is the largest length the library's call can be given.
constexpr std::int16_t kTextBufferSize = 32767;

// Each byte goes through unsigned char, so bytes above 127 never reach tolower as negative values.
// samePath uses this function to compare paths without regard to case.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Shares of one file's work in the progress reported: the scan reads the whole file, the record
// reading reads it again, and with smoothing the held epochs are written last.
constexpr double kScanShare = 0.3;
// Without smoothing, reading takes the 0.7 that follows the scan. With smoothing, reading takes
// 0.3 and writing the held epochs takes the last 0.4.
constexpr double kCollectShare = 0.3;

// Passes progress on when the share has grown by a hundredth or 64 more epochs are written, so a
// long file neither floods the caller nor leaves it without news.
class ProgressShare {
 public:
  explicit ProgressShare(IConvertProgress* progress) : m_progress(progress) {}
  void report(int written, double share) {
    if (!m_progress) return;
    // The starting values of −1 let the first call through. After that, a report passes when the
    // share has grown by 0.01, or when the written count first reaches 1, 65, 129 and so on.
    const bool epochNews = written != m_written && written % 64 == 1;
    if (share - m_share < 0.01 && !epochNews) return;
    m_share = share;
    m_written = written;
    m_progress->onEpochs(written, share);
  }

 private:
  IConvertProgress* m_progress;
  double m_share = -1.0;
  int m_written = -1;
};

// Everything one file's conversion keeps between epochs.
class ConversionRun {
 public:
  ConversionRun(IRinexFormat* format, IConvertProgress* progress, ProgressShare& share, const CRinexConverter::Options& o,
                CObsFile& scan, const COrbit& store, std::FILE* obs)
      : m_format(format), m_progress(progress), m_share(share), m_o(o), m_scan(scan), m_store(store), m_writer(obs),
        m_server(std::make_unique<tag_ServerEpoch>()), m_text(kTextBufferSize), m_exportWord(exportWord()) {}

  bool failed() const { return m_failed; }
  int written() const { return m_written; }
  double fraction = 0.0;  // the share of the file's work done

  void put(const std::string& s) { m_writer.write(s); }
  // Everything written to the file; false when the system refused some of it (a full disk).
  bool finishWriting() { return m_writer.finish(); }

  // The epoch output rules; false when the library failed and the file must end.
  bool writeEpoch(const ObsEpochRecord& e) {
    // onMarker is sent once per run, at the first epoch offered, even if that epoch is then
    // skipped.
    if (!m_markerShown) {
      m_markerShown = true;
      if (m_progress) m_progress->onMarker(m_scan.markerName(), m_scan.antennaHeight());
    }
    if (m_o.sampleSeconds > 0) {
      if (e.t == 0.0) return true;
      // Worked: with sampleSeconds 5, t = 345605.0 is 3456050 tenths, a multiple of 50, so the
      // epoch is kept; 345606.0 is skipped. While sampling, an epoch at exactly t = 0 is always
      // dropped.
      const long long tenths = std::llround(e.t * 10.0);
      if (tenths % (m_o.sampleSeconds * 10LL) != 0) return true;
    }
    int week = CRinexConverter::resolveWeek(e.week, m_o.referenceWeek);
    // An epoch in the last day of a week (after 518400 s) that resolved to one week past the
    // store's first week is moved back into that first week.
    if (m_store.firstWeek() != 0 && week == m_store.firstWeek() + 1 && e.t > 518400.0) --week;
    if (week == 0 || week == 1024 || e.week == 0 || e.week == 1024) return true;
    if (m_havePrevious) {
      // Worked: the previous epoch at 604790 s and this one at 10 s in the same week differ by
      // 604780, which is more than half a week, so the week goes up by one. An epoch within 0.02 s
      // of 604800 that shows up a week ahead goes back one week.
      if (m_previousSow - e.t > 302400.0 && week == m_previousWeek) ++week;
      if (week == m_previousWeek + 1 && std::fabs(e.t - 604800.0) < 0.02) --week;
    }
    // The previous week and second are updated even for epochs with no satellites, so rollover
    // detection follows every epoch that passed the week checks.
    m_havePrevious = true;
    m_previousSow = e.t;
    m_previousWeek = week;
    if (e.sats.empty()) return true;
    // The header's first-observation time is taken from the first epoch that has satellites and
    // passed every filter.
    if (!m_headerWritten) {
      writeHeader(gnss::gpsToCalendar(week, e.t));
      m_headerWritten = true;
    }
    fill(e, week);
    std::int16_t result = 0;
    HRESULT hr = S_OK;
    // An exception thrown by the library is treated like a failed HRESULT.
    try {
      hr = RinexObsHeader::isVersion3(m_o.versionIndex)
               ? m_format->WriteBufferInRinexFormatV3(m_server.get(), m_text.data(), kTextBufferSize, &result)
               : m_format->WriteBufferInRinexFormatV2(m_server.get(), m_text.data(), kTextBufferSize, &result);
    } catch (...) {
      hr = E_FAIL;
    }
    // A library failure sends the library error text, marks the run as failed, and makes the
    // caller stop reading. convert still finishes and closes the file.
    if (hr != S_OK) {
      if (m_progress) m_progress->onMessage(CRinexConverter::kTextLibraryError);
      m_failed = true;
      return false;
    }
    // Text is written only when result is 1. Its length runs to the first NUL, or to the whole
    // buffer if there is none. m_written counts these records and drives both progress and the
    // result's epoch count.
    if (result == 1) {
      const void* end = std::memchr(m_text.data(), '\0', m_text.size());
      const std::size_t length = end ? static_cast<std::size_t>(static_cast<const char*>(end) - m_text.data()) : m_text.size();
      m_writer.write(m_text.data(), length);
      ++m_written;
    }
    m_share.report(m_written, fraction);
    return true;
  }

  void writeRaw(const std::string& s) { put(s); }

 private:
  // The selection word of header and records alike, so that both declare the same columns.
  std::uint32_t exportWord() const {
    // RINEX input carries GPS L1 code and phase only (what its header declares).
    if (RinexObsHeader::isRinexInput(m_scan.typeCode())) return 0x30000001u;
    // The word is worked out once, at construction. The option mask is narrowed to the Hemisphere
    // signals for that input and, unless all signals are wanted, to the signals the scan saw plus
    // the kind bits.
    std::uint32_t w = m_o.mask;
    if (m_scan.typeCode() == CObsFile::kHemisphereTypeCode) w &= CObsFile::kHemisphereSignals;
    if (!m_o.allSignals && m_scan.observedSignalsKnown()) w &= m_scan.observedSignals() | ObservedSignals::kKindBits;
    return w;
  }

  void writeHeader(const gnss::CalendarTime& first) {
    RinexObsHeader::Input in;
    in.versionIndex = m_o.versionIndex;
    in.mask = m_exportWord;
    in.typeCode = m_scan.typeCode();
    in.maxSatelliteNumber = m_scan.maxSatelliteNumber();
    in.markerName = m_scan.markerName();
    in.receiverNumber = m_scan.receiverNumber();
    in.receiverType = m_scan.receiverType();
    in.receiverVersion = m_scan.receiverVersion();
    in.antennaName = m_o.antennaName;
    in.approx = m_scan.approxPosition();
    in.alternative = m_scan.alternativePosition();
    in.antennaHeight = m_scan.antennaHeight();
    // The scan's mean interval is used only when the scan counted epochs. headerInterval then
    // settles the value from the version and the sampling option.
    in.interval = RinexObsHeader::headerInterval(m_scan.epochCount() > 0 ? m_scan.meanInterval() : 0.0,
                                                 m_o.versionIndex, m_o.sampleSeconds);
    in.firstObs = first;
    for (int b = 0; b < 3; ++b) {
      in.bdsI[b] = m_scan.bdsI(b);
      in.bdsQ[b] = m_scan.bdsQ(b);
    }
    in.sbas = m_scan.sbasSeen();
    // When o.now is 0 the current time is used; a non-zero value fixes the date written in the
    // header.
    in.now = m_o.now ? m_o.now : std::time(nullptr);
    in.leapSeconds = m_scan.leapSeconds();
    put(RinexObsHeader::observationHeader(in));
  }

  void fill(const ObsEpochRecord& e, int week) {
    tag_ServerEpoch& s = *m_server;
    // The structure is zeroed for every epoch, so unused satellite slots and signals stay 0.
    // dwSize is set after the zeroing.
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    s.dwSize = sizeof s;
    s.m_dwRinexFormatForExport = m_exportWord;
    s.m_t = e.t;
    s.m_wWeek = static_cast<std::int16_t>(week);
    int n = 0;
    for (const ObsSatellite& sat : e.sats) {
      // decodeEpoch already empties epochs with KETROVA_MAX_SAT or more satellites, so this check
      // is a second bound on the arrays.
      if (n >= KETROVA_MAX_SAT) break;
      const int i = n++;
      // Lock counts above 65535 are clipped to 65535 so they fit the 16-bit fields.
      auto lock = [](std::uint32_t v) { return static_cast<std::uint16_t>(std::min<std::uint32_t>(v, 65535u)); };
      const ObsSignal& a = sat.sig[kSigL1];
      const ObsSignal& b = sat.sig[kSigL2];
      const ObsSignal& c = sat.sig[kSigL2C];
      const ObsSignal& d = sat.sig[kSigL5];
      const ObsSignal& g6 = sat.sig[kSig6];
      const ObsSignal& g7 = sat.sig[kSig7];
      s.m_pbID[i] = sat.id;
      s.m_pdR1[i] = a.code;
      s.m_pdP1[i] = sat.sig[kSigP1].code;
      s.m_pdL1[i] = a.phase;
      s.m_pbSN1[i] = a.sn;
      s.pdDoppler1[i] = a.doppler;
      s.m_pwLock1[i] = lock(a.lock);
      s.m_pbSlip1[i] = a.slip;
      s.m_pdP2[i] = b.code;
      s.m_pdL2[i] = b.phase;
      s.m_pbSN2[i] = b.sn;
      s.pdDoppler2[i] = b.doppler;
      s.m_pwLock2[i] = lock(b.lock);
      s.m_pbSlip2[i] = b.slip;
      s.m_pdP2C[i] = c.code;
      s.m_pdL2C[i] = c.phase;
      s.m_pbSN2C[i] = c.sn;
      s.pdDoppler2C[i] = c.doppler;
      s.m_pwLock2C[i] = lock(c.lock);
      s.m_pdR5[i] = d.code;
      s.m_pdL5[i] = d.phase;
      s.m_pbSN5[i] = d.sn;
      s.pdDoppler5[i] = d.doppler;
      s.m_pwLock5[i] = lock(d.lock);
      s.m_pbSlip5[i] = d.slip;
      s.m_pdP6[i] = g6.code;
      s.m_pdL6[i] = g6.phase;
      s.m_pbSN6[i] = g6.sn;
      s.pdDoppler6[i] = g6.doppler;
      s.m_pwLock6[i] = lock(g6.lock);
      s.m_pdP7[i] = g7.code;
      s.m_pdL7[i] = g7.phase;
      s.m_pbSN7[i] = g7.sn;
      s.pdDoppler7[i] = g7.doppler;
      s.m_pwLock7[i] = lock(g7.lock);
    }
    // m_wSat tells the library how many array entries are filled.
    s.m_wSat = static_cast<std::int16_t>(n);
  }

  IRinexFormat* m_format;
  IConvertProgress* m_progress;
  ProgressShare& m_share;
  const CRinexConverter::Options& m_o;
  CObsFile& m_scan;
  const COrbit& m_store;
  BackgroundFileWriter m_writer;
  std::unique_ptr<tag_ServerEpoch> m_server;
  std::vector<char> m_text;
  const std::uint32_t m_exportWord;
  bool m_markerShown = false, m_headerWritten = false, m_havePrevious = false, m_failed = false;
  double m_previousSow = 0.0;
  int m_previousWeek = 0;
  int m_written = 0;
};

}  // namespace

// Worked: week 100 with reference 2148 gives round(2048/1024) = 2 cycles, so the result is 2148.
// Week 1123 with the same reference gives round(1025/1024) = 1 cycle, so 2147. A non-positive week
// or reference returns the week unchanged.
int CRinexConverter::resolveWeek(int week, int referenceWeek) {
  if (referenceWeek <= 0 || week <= 0) return week;
  const int cycles = static_cast<int>(std::lround((referenceWeek - week) / 1024.0));
  return week + 1024 * cycles;
}

namespace {

gnss::CalendarTime calendarOfWeekMs(std::uint32_t week, std::uint32_t ms) {
  // ms / 1000 is integer division, so milliseconds are cut to whole seconds.
  return gnss::gpsToCalendar(static_cast<int>(week), static_cast<double>(ms / 1000));
}

RinexObsHeader::Occupation occupationOf(const CObsFile& f) {
  RinexObsHeader::Occupation o;
  const CObsFile::PositionRecord& p = f.positionRecord();
  o.markerName = p.markerName;
  o.markerNumber = p.markerNumber;
  o.position = f.occupationPosition();
  o.antennaHeight = p.antennaHeight;
  o.start = calendarOfWeekMs(p.startWeek, p.startMs);
  o.end = calendarOfWeekMs(p.endWeek, p.endMs);
  return o;
}

}  // namespace

CRinexConverter::CRinexConverter(IReceiverDecode* decode, IRinexFormat* format) : m_decode(decode), m_format(format) {}
CRinexConverter::~CRinexConverter() = default;

std::array<std::string, 6> CRinexConverter::outputPaths(const std::string& input, const std::string& outputDir, int year) {
  const fs::path in(input);
  const fs::path dir = outputDir.empty() ? in.parent_path() : fs::path(outputDir);
  const std::string stem = in.stem().string();
  const char letters[6] = {'O', 'N', 'G', 'C', 'L', 'M'};
  std::array<std::string, 6> out;
  for (int i = 0; i < 6; ++i) {
    char ext[8];
    std::snprintf(ext, sizeof ext, ".%02d%c", year % 100, letters[i]);
    out[i] = (dir / (stem + ext)).string();
  }
  return out;
}

std::array<std::string, 6> CRinexConverter::longOutputPaths(const std::string& input, const std::string& outputDir,
                                                             const std::array<std::string, 6>& names) {
  const fs::path dir = outputDir.empty() ? fs::path(input).parent_path() : fs::path(outputDir);
  std::array<std::string, 6> out;
  for (int i = 0; i < 6; ++i) out[i] = (dir / names[i]).string();
  return out;
}

// Both paths are made absolute, resolved as far as they exist, normalised and lower-cased, so
// paths that differ only in case count as the same. Filesystem errors are swallowed through ec.
bool CRinexConverter::samePath(const std::string& a, const std::string& b) {
  std::error_code ec;
  const std::string x = lower(fs::weakly_canonical(fs::absolute(a, ec), ec).lexically_normal().string());
  const std::string y = lower(fs::weakly_canonical(fs::absolute(b, ec), ec).lexically_normal().string());
  return x == y;
}

CRinexConverter::Result CRinexConverter::convert(const std::string& input, const Options& o) {
  Result r;
  // fail stores the text in the result, reports it when it is not empty, and returns r before
  // converted is set.
  auto fail = [&](const std::string& text) {
    r.error = text;
    if (m_progress && !text.empty()) m_progress->onMessage(text);
    return r;
  };
  if (!m_decode || !m_format) return fail("the decoding library is not connected");
  // At least one of the four systems must be selected in the mask, or nothing is scanned.
  if (!COrbit::gpsSelected(o.mask) && !COrbit::glonassSelected(o.mask) && !COrbit::beidouSelected(o.mask) &&
      !COrbit::galileoSelected(o.mask))
    return fail(kTextNoSystem);

  CObsFile scan;
  scan.setLibrary(m_decode);
  std::string scanMessage;
  // During the scan the scanner's last text is only stored. A failed scan can then report that
  // text instead of a generic one.
  scan.setMessageSink([](void* c, const std::string& t) { *static_cast<std::string*>(c) = t; }, &scanMessage);
  COrbit store;
  std::int32_t ignored = 0;
  m_decode->SetParameter(1000, o.mask, &ignored);
  ProgressShare share(m_progress);
  // The scan's own 0..1 fraction fills the first 0.3 of the file's progress, with 0 epochs
  // written.
  scan.setScanProgress([](void* c, double f) { static_cast<ProgressShare*>(c)->report(0, kScanShare * f); }, &share);
  const int kind = CObsFile::detectKind(input);
  const int scanned = scan.scan(input, kind, o.markerNameMethod);
  if (scanned < 0) {
    // The scanner's own text (a library failure while scanning) says more than the result code.
    if (!scanMessage.empty()) return fail(scanMessage);
    switch (scanned) {
      case CObsFile::kScanNotObs: return fail(input + CObsFile::kTextNotObs);
      case CObsFile::kScanCannotOpen: return fail("cannot read " + input);
      default: return fail("no marker name found for " + input);
    }
  }
  // From here on the scanner's texts (a library failure while reading) go straight to the caller.
  scan.setMessageSink(
      [](void* c, const std::string& t) {
        if (auto* p = static_cast<IConvertProgress*>(c)) p->onMessage(t);
      },
      m_progress);
  // A raw file with neither epochs nor meteorological records is refused, whatever other records
  // it holds.
  if (kind == CObsFile::KindRaw && scan.epochCount() == 0 && scan.meteoCountA() + scan.meteoCountB() == 0)
    return fail("no receiver data recognised in " + input);
  // The overrides apply in order: the banner height is first reduced by the optional function,
  // then a positive option height replaces it. A non-empty option marker replaces the scanned
  // marker.
  if (kind == CObsFile::KindRaw && o.reduceBannerHeight) scan.setAntennaHeight(o.reduceBannerHeight(scan.antennaHeight()));
  if (!o.markerName.empty()) scan.setMarkerName(o.markerName);
  if (o.antennaHeight > 1e-20) scan.setAntennaHeight(o.antennaHeight);
  if (scanned == CObsFile::kScanNoPosition && !scan.findPositionThroughLibrary()) return fail("no position for " + input);
  if (scan.collectEphemerides(store)) {
    r.navigationRecords = store.total();
    if (m_progress) m_progress->onNavigationRecords(r.navigationRecords);
  }

  // Output names by the year of the file's start.
  int year = 0;
  if (scan.startDate() >= 0) {
    // startDate counts days: day 7305 gives week 1043 and second 4 × 86400 = 345600.
    year = gnss::gpsToCalendar(scan.startDate() / 7, (scan.startDate() % 7) * 86400.0).year;
  } else if (store.firstWeek() != 0) {
    year = gnss::gpsToCalendar(store.firstWeek(), scan.startSecond()).year;
  }
  // A year of 2000 or earlier, including the unknown 0, is replaced by the UTC year of o.now, or
  // of the current time.
  if (year <= 2000) {
    const std::time_t now = o.now ? o.now : std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    gmtime_s(&tm, &now);
#else
    gmtime_r(&now, &tm);
#endif
    year = tm.tm_year + 1900;
  }
  std::array<std::string, 6> paths = outputPaths(input, o.outputDir, year);
  if (o.longNames) {
    // Start, span and interval of the data: the first epoch's week and second, the scan's span
    // plus one interval (an hour of 1-s epochs spans 3599 s), and the interval written.
    const double mean = scan.epochCount() > 0 ? scan.meanInterval() : 0.0;
    // The sampling option wins. Failing that, the header interval derived from the mean is used,
    // otherwise 0.
    const double interval = o.sampleSeconds > 0 ? o.sampleSeconds : (mean > 0.0 ? RinexObsHeader::headerInterval(mean, o.versionIndex, 0) : 0.0);
    gnss::CalendarTime start{year, 1, 1, 0, 0, 0.0};
    double span = 0.0;
    if (scan.epochCount() > 0 && scan.firstWeek() > 0) {
      start = gnss::gpsToCalendar(scan.firstWeek(), scan.startSecond());
      // Worked: 3600 epochs with a 1 s mean give span = 1 × 3599 + 1 = 3600 s.
      span = mean * (scan.epochCount() - 1) + interval;
    } else if (scan.startDate() >= 0) {
      start = gnss::gpsToCalendar(scan.startDate() / 7, (scan.startDate() % 7) * 86400.0);
    }
    RinexFileNames::Station station;
    station.markerName = scan.markerName();
    station.markerNumber = o.markerNumber;
    station.countryCode = o.countryCode;
    paths = longOutputPaths(input, o.outputDir, RinexFileNames::longNames(station, start, span, interval));
  }
  // No output path, nor its .gz name when compressing, may be the input itself. This is checked
  // before any file is written.
  for (const std::string& p : paths)
    if (samePath(p, input) || (o.gzip && samePath(p + ".gz", input)))
      return fail("refusing to overwrite the input file " + input + " with " + p);

  {
    std::error_code ec;
    // All six outputs share one directory, so creating it once is enough. A failure here surfaces
    // later, when a file cannot be opened.
    fs::create_directories(fs::path(paths[0]).parent_path(), ec);
  }
  // Navigation files.
  COrbit::WriteHooks hooks;
  hooks.glonassV2 = [this](char* buffer, std::uint16_t size, const tag_VormGloEphemeris& e) {
    std::int16_t result = 0;
    m_format->WriteBufferInRinexGlonassNavFormat(buffer, size, &e, &result);
    return static_cast<int>(result);
  };
  bool navigationSaid = false;
  // navigationSaid records that the store already reported a problem, so the generic incomplete
  // text is added only when the store said nothing.
  hooks.message = [this, &navigationSaid](const std::string& t) {
    navigationSaid = true;
    if (m_progress) m_progress->onMessage(t);
  };
  if (o.now) hooks.now = [&o] { return o.now; };
  // RINEX input writes its navigation with a fixed word instead of the option mask.
  const std::uint32_t navMask = RinexObsHeader::isRinexInput(scan.typeCode()) ? 0x1u : o.mask;
  // A navigation file that could not be written whole must not pass unnoticed: the store names only
  // some of its failures, the others are named here. The observations are converted all the same.
  if (store.writeNavigationFiles(o.versionIndex, navMask, {paths[1], paths[2], paths[3], paths[4]}, hooks) !=
          COrbit::Written &&
      !navigationSaid && m_progress)
    m_progress->onMessage(kTextNavigationIncomplete);
  // Only navigation files that exist after writing are listed among the outputs.
  for (int i = 1; i <= 4; ++i)
    if (fs::exists(paths[i])) r.outputs.push_back(paths[i]);

  std::FILE* obs = std::fopen(paths[0].c_str(), "wb");
  if (!obs) return fail(std::string(kTextCannotCreate) + ": " + paths[0]);
  // Epoch records of a few kilobytes each: one system call per megabyte instead of one per record.
  std::setvbuf(obs, nullptr, _IOFBF, 1 << 20);
  if (!scan.openForReading()) {
    std::fclose(obs);
    return fail("cannot read " + input);
  }
  // The observation file is listed first, ahead of the navigation and meteorological files.
  r.outputs.insert(r.outputs.begin(), paths[0]);
  std::FILE* met = nullptr;
  bool meteoHeader = false;
  // Only one meteorological form goes to the file: form A when any A records were counted,
  // otherwise form B.
  const bool meteoFormA = scan.meteoCountA() > 0;
  if (scan.meteoCountA() + scan.meteoCountB() > 0) {
    met = std::fopen(paths[5].c_str(), "wb");
    if (met) r.outputs.push_back(paths[5]);
  }

  std::int32_t ignored2 = 0;
  m_format->SetParameter(2000, 0, &ignored2);
  ConversionRun run(m_format, m_progress, share, o, scan, store, obs);
  // The reading's share of the work, by the bytes of a raw file or the epochs of RINEX input.
  const double readingShare = o.smooth ? kCollectShare : 1.0 - kScanShare;
  auto readProgress = [&](int epochsRead) {
    // Worked: RINEX input of 1000 epochs without smoothing reports 0.3 + 0.7 × 0.5 = 0.65 at epoch
    // 500.
    const double f = scan.kind() == CObsFile::KindRaw ? scan.readFraction()
                     : scan.epochCount() > 0     ? std::min(1.0, static_cast<double>(epochsRead) / scan.epochCount())
                                                 : 0.0;
    return kScanShare + readingShare * f;
  };
  HeldEpochStore held;
  // Smoothing walks the epochs as they are collected (raw files only).
  std::optional<PseudorangeSmoother> smoother;
  // Without a smoother (RINEX input, or a window of 1 or less), smoothing still holds every epoch
  // and writes them after reading, only unsmoothed.
  if (o.smooth && scan.kind() == CObsFile::KindRaw && o.smoothEpochs > 1) smoother.emplace(held, o.smoothEpochs);
  ObsEpochRecord epoch;
  struct Segment {
    CObsFile::PositionRecord record;
    gnss::Geodetic occupation;
    RinexObsHeader::Occupation text;
  };
  std::vector<Segment> segments;
  bool haveLast = false;
  double lastT = 0.0;
  int epochsRead = 0;
  bool stop = false;
  while (!stop) {
    double t = 0.0;
    const int code = scan.readNextRecord(t);
    if (code == CObsFile::kRecordEnd) break;
    if (code == CObsFile::kRecordEpoch) {
      // A time that goes back by less than a day is skipped. A backward jump of a day or more
      // passes, as it does at a week rollover.
      if (haveLast && t < lastT && lastT - t < 86400.0) continue;
      haveLast = true;
      lastT = t;
      ++epochsRead;
      // Progress counts the epoch even when acceptEpoch rejects it.
      run.fraction = readProgress(epochsRead);
      share.report(run.written(), run.fraction);
      if (!scan.acceptEpoch(t)) continue;
      scan.decodeEpoch(epoch);
      if (o.smooth) {
        if (!epoch.sats.empty()) {
          held.append(epoch);
          if (smoother) smoother->addEpoch(epoch);
        }
      } else if (scan.occupationOpen()) {
        held.append(epoch);
      } else if (!run.writeEpoch(epoch)) {
        stop = true;
      }
    } else if (code == CObsFile::kRecordPosition) {
      // With smoothing, only mode 2 records are kept, as segments. Without smoothing, mode 1
      // discards the held epochs, and modes 2 and 4 write them; for mode 2, held epochs are framed
      // by a new-occupation header and a moving-antenna event. Other modes change nothing.
      const std::uint32_t mode = scan.positionRecord().mode;
      if (o.smooth) {
        if (mode == 2) segments.push_back({scan.positionRecord(), scan.occupationPosition(), occupationOf(scan)});
      } else if (mode == 1) {
        held.clear();
      } else if (mode == 2 || mode == 4) {
        const std::size_t count = held.size();
        if (mode == 2 && count > 0) run.writeRaw(RinexObsHeader::newOccupation(o.versionIndex, occupationOf(scan)));
        for (std::size_t i = 0; i < count && !stop; ++i) {
          held.get(i, epoch);
          if (!run.writeEpoch(epoch)) stop = true;
        }
        held.clear();
        if (mode == 2 && count > 0) run.writeRaw(RinexObsHeader::movingAntennaEvent(o.versionIndex));
      }
    } else if (code == CObsFile::kRecordEvent) {
      const CObsFile::EventRecord& e = scan.eventRecord();
      // Event lines are written straight into the observation stream, between the epochs around
      // them.
      run.writeRaw(RinexObsHeader::eventLine(o.versionIndex, gnss::gpsToCalendar(static_cast<int>(e.week), e.time)));
    } else if (code == CObsFile::kRecordMeteoA || code == CObsFile::kRecordMeteoB) {
      const bool isA = code == CObsFile::kRecordMeteoA;
      if (met && isA == meteoFormA) {
        const CObsFile::MeteoRecord& m = scan.meteoRecord();
        // The meteorological header is written with the first record of the chosen form, using the
        // scan's approximate position.
        if (!meteoHeader) {
          const std::time_t now = o.now ? o.now : std::time(nullptr);
          const std::string h = RinexObsHeader::meteoHeader(o.versionIndex, m.station, scan.approxPosition(), now);
          std::fwrite(h.data(), 1, h.size(), met);
          meteoHeader = true;
        }
        const std::string l = RinexObsHeader::meteoLine(o.versionIndex, m.date, m.time, m.pressure, m.temperature, m.humidity);
        std::fwrite(l.data(), 1, l.size(), met);
      }
    }
  }
  // Streaming: epochs of an occupation still open at the end are dropped.
  if (o.smooth && !stop) {
    if (smoother) smoother->finish(o.smoothLogPath);
    m_format->SetParameter(2000, 0, &ignored2);
    const int base = store.firstWeek() != 0 ? store.firstWeek() : scan.firstWeek();
    auto onScale = [base](std::uint32_t week, std::uint32_t ms) {
      // Times are counted in seconds from the start of the base week: week base + 1 at 3000 ms
      // gives 604803.
      return static_cast<long long>((static_cast<long long>(week) - base) * 604800LL + ms / 1000);
    };
    std::size_t seg = 0;
    bool inside = false;
    for (std::size_t i = 0; i < held.size() && !stop; ++i) {
      held.get(i, epoch);
      // Worked: epoch 50 of 100 held reports 0.3 + 0.3 + 0.4 × 0.5 = 0.8.
      run.fraction = kScanShare + kCollectShare + (1.0 - kScanShare - kCollectShare) * static_cast<double>(i + 1) / held.size();
      if (seg < segments.size()) {
        const Segment& s = segments[seg];
        const long long start = onScale(s.record.startWeek, s.record.startMs);
        const long long end = onScale(s.record.endWeek, s.record.endMs);
        const double et = (static_cast<double>(epoch.week) - base) * 604800.0 + epoch.t;
        // Segments are taken in order. A segment opens at the first epoch at or after its start
        // and closes at the first epoch after its end; that epoch is written after the event, and
        // the next segment can open only from the following epoch.
        if (!inside && static_cast<long long>(et) >= start) {
          run.writeRaw(RinexObsHeader::newOccupation(o.versionIndex, s.text));
          inside = true;
        } else if (inside && et > static_cast<double>(end)) {
          run.writeRaw(RinexObsHeader::movingAntennaEvent(o.versionIndex));
          inside = false;
          ++seg;
        }
      }
      if (!run.writeEpoch(epoch)) stop = true;
    }
  }
  held.clear();
  // The writer is finished and the file closed before success is judged. A failure of either
  // reports the whole observation file as not written completely.
  const bool written = run.finishWriting();
  if (std::fclose(obs) != 0 || !written) {
    if (met) std::fclose(met);
    scan.close();
    return fail("cannot write " + paths[0] + " completely");
  }
  if (met) std::fclose(met);
  scan.close();
  r.epochs = run.written();
  if (m_progress) m_progress->onEpochs(r.epochs, 1.0);
  // After a library failure the file keeps the epochs written before it and the epoch count is
  // reported, but the result is a failure.
  if (run.failed()) return fail(kTextLibraryError);
  if (o.gzip) {
    for (std::string& p : r.outputs) {
      std::string error;
      // Each output is replaced by its packed name. An empty return stops the conversion with the
      // error, and later outputs stay unpacked.
      const std::string packed = GzipFile::compress(p, error);
      if (packed.empty()) return fail(error);
      p = packed;
    }
  }
  r.converted = true;
  return r;
}
