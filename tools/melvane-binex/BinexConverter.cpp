/*
 * Both steps check the paths, classify the input by its first header line, read it with an
 * observation or navigation reader and write through Output, a QSaveFile that takes the final name
 * only on commit(). normalise buffers RINEX 3.02 text from RinexNormalWriter, while toBinex writes
 * each framed BINEX record as soon as it is encoded. For an observation file with GLONASS types
 * but no frequency numbers, both look for them in a navigation file beside it. Any early return
 * skips commit(), so QSaveFile discards what was written and the final name is left untouched.
 */
#include "BinexConverter.h"

#include <QFileInfo>
#include <QSaveFile>
#include <sstream>

#include "BinexNavEncoder.h"
#include "BinexObsEncoder.h"
#include "RinexLineReader.h"
#include "RinexNavigationReader.h"
#include "RinexNormalWriter.h"
#include "RinexObservationReader.h"
#include "RinexText.h"

namespace {

using Result = BinexConverter::Result;

// Gives a Result with ok still false and an empty report, carrying only the reason.
Result failure(const std::string& why) {
  Result r;
  r.message = why;
  return r;
}

// canonicalFilePath is empty for a missing file, so it is compared only when both exist; otherwise
// the absolute paths decide, and a missing output cannot be the input anyway.
bool samePath(const std::string& a, const std::string& b) {
  const QFileInfo fa(QString::fromStdString(a)), fb(QString::fromStdString(b));
  if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
  return fa.absoluteFilePath() == fb.absoluteFilePath();
}

// Output written beside its final name and renamed by commit().
class Output {
 public:
  // QSaveFile writes to a temporary file in the target's directory and renames it only in
  // commit().
  explicit Output(const std::string& path) : m_file(QString::fromStdString(path)) {}
  bool open() { return m_file.open(QIODevice::WriteOnly); }
  // A write that accepts fewer than n bytes counts as a failure.
  bool write(const char* data, std::size_t n) {
    return m_file.write(data, static_cast<qint64>(n)) == static_cast<qint64>(n);
  }
  bool write(const std::vector<std::uint8_t>& b) { return write(reinterpret_cast<const char*>(b.data()), b.size()); }
  bool write(const std::string& s) { return write(s.data(), s.size()); }
  // QSaveFile's commit() fails when an earlier write failed, so a lost write is reported here as
  // well.
  bool commit() { return m_file.commit(); }
  std::string error() const { return m_file.errorString().toStdString(); }

 private:
  QSaveFile m_file;
};

// An empty result means the paths are acceptable; the same-path test comes before the input test
// so an output naming the input is refused with its own message.
std::string checkPaths(const std::string& input, const std::string& output) {
  if (input.empty() || output.empty()) return "an input and an output file are needed";
  if (samePath(input, output)) return "the output file " + output + " is the input file: choose another name";
  // isFile is false both for a missing path and for a directory.
  if (!QFileInfo(QString::fromStdString(input)).isFile()) return "cannot open " + input;
  return {};
}

// GLONASS frequency numbers from a navigation file beside an observation file of short name
// ("abcd0920.05o" -> "abcd0920.05g", ".05n", ".05p"), for observation files whose header lacks them.
void glonassFrequenciesBeside(const std::string& obsPath, std::map<int, int>& out) {
  if (obsPath.size() < 4) return;
  const char last = obsPath.back();
  if (last != 'o' && last != 'O') return;
  for (const char c : {'g', 'n', 'p'}) {
    std::string nav = obsPath;
    // The letter keeps the case of the original: "ABCD0920.05O" tries G, N and P in upper case.
    nav.back() = last == 'O' ? static_cast<char>(c - 'a' + 'A') : c;
    RinexNavigationReader reader(nav);
    // A candidate that is missing or has no readable header is skipped.
    if (!reader.readHeader()) continue;
    rinex::NavRecord r;
    while (reader.next(r))
      if (r.system == 'R' && r.values.size() > 10) out.emplace(r.prn, static_cast<int>(r.values[10]));
  }
}

// For example, count(3, "epochs") gives "3 epochs".
std::string count(long n, const char* what) { return std::to_string(n) + " " + what; }

}  // namespace

// Only the first line is read; the version is parsed from its start and the type letter is taken
// from column 20, a blank for a shorter line.
BinexConverter::Kind BinexConverter::kindOf(const std::string& path) {
  RinexLineReader lines(path);
  std::string first;
  if (!lines.next(first) || rinex::label(first) != "RINEX VERSION / TYPE") return Kind::NotRinex;
  const double version = rinex::number(first, 0, 9);
  const char type = first.size() > 20 ? first[20] : ' ';
  if (type == 'O') return Kind::Observation;
  // Before version 3.0 the letters G, E and C also mark a navigation file, so 2.11 with G is
  // Navigation while 3.04 with G is NotRinex.
  if (type == 'N' || (version < 3.0 && (type == 'G' || type == 'E' || type == 'C'))) return Kind::Navigation;
  return Kind::NotRinex;
}

Result BinexConverter::normalise(const std::string& input, const std::string& output) {
  if (const std::string bad = checkPaths(input, output); !bad.empty()) return failure(bad);
  const Kind kind = kindOf(input);
  if (kind == Kind::NotRinex) return failure(input + " is not a RINEX observation or navigation file");
  Output out(output);
  std::ostringstream text;
  Result result;
  if (kind == Kind::Observation) {
    RinexObservationReader reader(input);
    if (!reader.readHeader()) return failure(input + ": " + reader.error());
    // The header is copied so frequency numbers found beside the file can be added to it.
    rinex::ObsHeader header = reader.header();
    bool hasGlonass = header.types.count('R') > 0;
    if (hasGlonass && header.glonassFrequency.empty()) glonassFrequenciesBeside(input, header.glonassFrequency);
    rinex::ObsEpoch epoch;
    long epochs = 0;
    if (!out.open()) return failure("cannot write " + output + ": " + out.error());
    while (reader.next(epoch)) {
      // The header is written only with the first epoch because it takes that epoch's time; a file
      // with no epoch writes no header and fails below.
      if (epochs++ == 0) RinexNormalWriter::observationHeader(text, header, epoch.time);
      RinexNormalWriter::observationEpoch(text, header, epoch);
      // Once the buffer passes 1 << 20 (1048576) bytes it is written out and emptied, which bounds
      // memory; whatever remains is written at the end.
      if (text.tellp() > (1 << 20)) {
        if (!out.write(text.str())) return failure("cannot write " + output + ": " + out.error());
        text.str({});
      }
    }
    // next() returning false ends the loop at the end of the file and on an error alike, and
    // error() tells the two apart.
    if (!reader.error().empty()) return failure(input + ": " + reader.error());
    if (epochs == 0) return failure(input + " holds no observation epoch");
    result.report.push_back(count(epochs, "observation epochs"));
  } else {
    RinexNavigationReader reader(input);
    if (!reader.readHeader()) return failure(input + ": " + reader.error());
    if (!out.open()) return failure("cannot write " + output + ": " + out.error());
    // The navigation header goes first, carrying the leap seconds read from the input header.
    RinexNormalWriter::navigationHeader(text, reader.leapSeconds());
    rinex::NavRecord r;
    long records = 0;
    while (reader.next(r)) {
      RinexNormalWriter::navigationRecord(text, r);
      ++records;
    }
    if (!reader.error().empty()) return failure(input + ": " + reader.error());
    if (records == 0) return failure(input + " holds no navigation record");
    result.report.push_back(count(records, "navigation records"));
  }
  if (!out.write(text.str()) || !out.commit()) return failure("cannot write " + output + ": " + out.error());
  result.ok = true;
  // The summary line is placed ahead of the counts pushed earlier.
  result.report.insert(result.report.begin(), "normalised " + input + " to RINEX 3.02 " + output);
  return result;
}

Result BinexConverter::toBinex(const std::string& input, const std::string& output) {
  if (const std::string bad = checkPaths(input, output); !bad.empty()) return failure(bad);
  const Kind kind = kindOf(input);
  if (kind == Kind::NotRinex) return failure(input + " is not a RINEX observation or navigation file");
  Output out(output);
  Result result;
  if (kind == Kind::Observation) {
    RinexObservationReader reader(input);
    if (!reader.readHeader()) return failure(input + ": " + reader.error());
    BinexObsEncoder encoder;
    // Frequency numbers are copied, completed from a file beside the input when empty, and handed
    // to the encoder before any epoch is encoded.
    std::map<int, int> glonass = reader.header().glonassFrequency;
    if (reader.header().types.count('R') > 0 && glonass.empty()) glonassFrequenciesBeside(input, glonass);
    encoder.setGlonassFrequencies(glonass);
    if (!out.open()) return failure("cannot write " + output + ": " + out.error());
    rinex::ObsEpoch epoch;
    // One epoch can give several records, and each is written at once, so nothing is left to write
    // at the end.
    while (reader.next(epoch))
      for (const auto& record : encoder.encode(epoch))
        if (!out.write(record)) return failure("cannot write " + output + ": " + out.error());
    if (!reader.error().empty()) return failure(input + ": " + reader.error());
    const BinexObsEncoder::Tally& t = encoder.tally();
    if (t.epochs == 0) return failure(input + " holds no observation epoch");
    result.report.push_back(count(t.epochs, "epochs in ") + count(t.records, "records 0x7f-05 with ") +
                            count(t.written, "signals"));
    // Each left-out line is added only when its count is nonzero.
    if (t.withoutPhaseOrCode) result.report.push_back("left out: " + count(t.withoutPhaseOrCode, "codes without a phase or phases without a code"));
    if (t.unknownSignal) result.report.push_back("left out: " + count(t.unknownSignal, "observations of signals or systems record 0x7f-05 does not name"));
    if (t.glonassWithoutFrequency) result.report.push_back("left out: " + count(t.glonassWithoutFrequency, "GLONASS signals without a known frequency number"));
    if (t.rangeTooFar) result.report.push_back("left out: " + count(t.rangeTooFar, "pseudoranges too far from the satellite's first"));
    if (t.arcsMoved) result.report.push_back(count(t.arcsMoved, "phase arcs restarted (slip flag set) to keep the phase near its pseudorange"));
  } else {
    RinexNavigationReader reader(input);
    if (!reader.readHeader()) return failure(input + ": " + reader.error());
    // When the header gives no positive leap-second count, the encoder looks one up for each
    // GLONASS record's time.
    const BinexNavEncoder encoder(reader.leapSeconds());
    if (!out.open()) return failure("cannot write " + output + ": " + out.error());
    rinex::NavRecord r;
    std::map<char, long> written, skipped;
    while (reader.next(r)) {
      const auto records = encoder.encode(r);
      (records.empty() ? skipped : written)[r.system]++;
      for (const auto& record : records)
        if (!out.write(record)) return failure("cannot write " + output + ": " + out.error());
    }
    if (!reader.error().empty()) return failure(input + ": " + reader.error());
    // A file with nothing but systems the encoder leaves out fails here.
    if (written.empty()) return failure(input + " holds no GPS, GLONASS, Galileo or BeiDou ephemeris");
    std::string line = "ephemerides in records 0x01:";
    // std::map orders systems by letter, giving for example "ephemerides in records 0x01: E 12 G
    // 30".
    for (const auto& [s, n] : written) line += " " + std::string(1, s) + " " + std::to_string(n);
    result.report.push_back(line);
    for (const auto& [s, n] : skipped) result.report.push_back("left out: " + count(n, "records of system ") + s);
  }
  if (!out.commit()) return failure("cannot write " + output + ": " + out.error());
  result.ok = true;
  result.report.insert(result.report.begin(), "converted " + input + " to BINEX " + output);
  return result;
}
