// The readers of observation input, each on its own real recordings: the selector gives each file
// its reader, the reader's scan finds the epochs, span and ephemerides its reading then delivers,
// and cut or damaged input ends cleanly with epochs of the intact file only, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "LibraryConvertFixture.h"
#include "rinex/HemisphereInputReader.h"
#include "rinex/ObsInputSelector.h"
#include "rinex/ObsInputState.h"
#include "rinex/RawInputReader.h"
#include "rinex/RinexInputReader.h"

namespace {

using Bytes = std::vector<char>;

const std::string kData = MELVANE_SHARED_DATA;

enum class Reader { Raw, Hemisphere, Rinex, None };

Reader readerOf(const IObsInputReader* r) {
  if (dynamic_cast<const RawInputReader*>(r)) return Reader::Raw;
  if (dynamic_cast<const HemisphereInputReader*>(r)) return Reader::Hemisphere;
  if (dynamic_cast<const RinexInputReader*>(r)) return Reader::Rinex;
  return Reader::None;
}

struct Recording {
  const char* file;
  Reader reader;
  int epochs;
  int week;                  // of the first epoch
  double firstT, lastT;      // seconds of the week of the first and last epoch (within a microsecond)
  std::size_t ephemerides;   // GPS and GLONASS ephemerides found by the scan and the navigation data beside the file
  bool wholeFileConsumed;    // the recordings' progress reaches 1 at their end
};

// The facts of the shared recordings (see their README): the receiver's range logs from
// 2009-12-18 23:07:00 at 1 Hz, Hemisphere epochs from 2008-05-26 06:01:34 at 1 Hz, and two RINEX
// 2.10 files of 2005-04-02 at 30 s (their epoch lines carry the receivers' clock offsets) with their
// navigation files. GPS and GLONASS ephemerides as the conversion counts its navigation records.
const Recording kRecordings[] = {
    {"oemv_200911218.gps", Reader::Raw, 46, 1562, 515220.0, 515265.0, 14, true},
    {"cres_20080526_a.bin", Reader::Hemisphere, 155, 1481, 108094.0, 108248.0, 9, true},
    {"07590920.05o", Reader::Rinex, 120, 1316, 518400.0, 521970.005, 162, false},
    {"30400920.05o", Reader::Rinex, 120, 1316, 518400.0, 521969.996, 164, false},
};

struct Epoch {
  double t;
  int week;
  std::size_t satellites;
  bool operator==(const Epoch&) const = default;
};

struct Read {
  int scanResult = 0;
  int scannedEpochs = 0;
  std::vector<Epoch> epochs;
};

Bytes readBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

void writeBytes(const std::string& path, const Bytes& b) {
  std::ofstream f(path, std::ios::binary);
  f.write(b.data(), static_cast<std::streamsize>(b.size()));
}

// `inner` appears in `outer` in the same order (each epoch of damaged input is one of the intact file's).
bool inOrderWithin(const std::vector<Epoch>& inner, const std::vector<Epoch>& outer) {
  auto at = outer.begin();
  for (const Epoch& e : inner) {
    at = std::find(at, outer.end(), e);
    if (at == outer.end()) return false;
    ++at;
  }
  return true;
}

class InputReaders : public LibraryConvertFixture {
 protected:
  // Scans `path` with the reader the selector picks, then reads every record.
  Read readAll(const std::string& path) {
    ObsInputState state;
    state.decode = m_rinex.receiverDecode();
    state.path = path;
    state.kind = ObsInputSelector::kindOf(path);
    const std::unique_ptr<IObsInputReader> reader = ObsInputSelector::select(state);
    Read out;
    out.scanResult = reader->scan(0);
    out.scannedEpochs = state.epochCount;
    if (out.scanResult < 0 || !reader->open()) return out;
    double t = 0.0;
    for (int code; (code = reader->next(t)) != ObsInputCodes::kRecordEnd;)
      if (code == ObsInputCodes::kRecordEpoch) out.epochs.push_back({t, state.current.week, state.current.sats.size()});
    EXPECT_EQ(reader->next(t), ObsInputCodes::kRecordEnd) << "an ended reader stays ended";
    return out;
  }

  // `bytes` as a file named like the recording (its extension decides the kind) in the test's folder.
  std::string place(const Recording& r, const Bytes& bytes) {
    const std::string path = m_dir.filePath(QString::fromLatin1(r.file)).toStdString();
    writeBytes(path, bytes);
    return path;
  }
};

}  // namespace

TEST_F(InputReaders, SelectorPicksEachRecordingsReaderWhichReadsWhatItsScanFound) {
  for (const Recording& r : kRecordings) {
    SCOPED_TRACE(r.file);
    ObsInputState state;
    state.decode = m_rinex.receiverDecode();
    state.path = kData + "/" + r.file;
    state.kind = ObsInputSelector::kindOf(state.path);
    const std::unique_ptr<IObsInputReader> reader = ObsInputSelector::select(state);
    EXPECT_EQ(readerOf(reader.get()), r.reader);

    const int scanned = reader->scan(0);
    EXPECT_TRUE(scanned == ObsInputCodes::kScanOk || scanned == ObsInputCodes::kScanNoPosition) << scanned;
    EXPECT_EQ(state.epochCount, r.epochs);
    EXPECT_EQ(state.firstWeek, r.week);
    EXPECT_NEAR(state.startSecond, r.firstT, 1e-6);
    EXPECT_NEAR(state.endSecond, r.lastT, 1e-6);
    reader->collectNavigation();
    EXPECT_EQ(state.gpsEph.size() + state.gloEph.size(), r.ephemerides);

    ASSERT_TRUE(reader->open());
    std::vector<Epoch> epochs;
    double t = 0.0;
    for (int code; (code = reader->next(t)) != ObsInputCodes::kRecordEnd;) {
      if (code != ObsInputCodes::kRecordEpoch) continue;
      EXPECT_DOUBLE_EQ(t, state.current.t);
      EXPECT_FALSE(state.current.sats.empty()) << "at " << t;
      epochs.push_back({t, state.current.week, state.current.sats.size()});
    }
    ASSERT_EQ(static_cast<int>(epochs.size()), r.epochs);
    EXPECT_EQ(epochs.front().week, r.week);
    EXPECT_NEAR(epochs.front().t, r.firstT, 1e-6);
    EXPECT_NEAR(epochs.back().t, r.lastT, 1e-6);
    for (std::size_t k = 1; k < epochs.size(); ++k) EXPECT_GT(epochs[k].t, epochs[k - 1].t) << "epoch " << k;
    EXPECT_DOUBLE_EQ(reader->readFraction(), r.wholeFileConsumed ? 1.0 : 0.0);
    reader->close();
    EXPECT_EQ(reader->next(t), ObsInputCodes::kRecordEnd) << "a closed reader delivers nothing";
  }
}

TEST_F(InputReaders, CutInputEndsWithTheEpochsBeforeTheCut) {
  for (const Recording& r : kRecordings) {
    const Bytes whole = readBytes(kData + "/" + r.file);
    ASSERT_FALSE(whole.empty()) << r.file;
    const std::vector<Epoch> full = readAll(kData + "/" + r.file).epochs;
    ASSERT_EQ(static_cast<int>(full.size()), r.epochs) << r.file;
    for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, whole.size() / 7, whole.size() / 3, whole.size() / 2,
                                  whole.size() * 9 / 10, whole.size() - 1}) {
      SCOPED_TRACE(std::string(r.file) + " cut at " + std::to_string(cut));
      const Read read = readAll(place(r, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut))));
      // A cut RINEX header is no observation file; the epochs read are the first ones of the intact file.
      if (read.scanResult < 0) {
        EXPECT_EQ(r.reader, Reader::Rinex);
        continue;
      }
      ASSERT_LE(read.epochs.size(), full.size());
      EXPECT_TRUE(std::equal(read.epochs.begin(), read.epochs.end(), full.begin()));
      if (cut <= whole.size() / 2) {
        EXPECT_LT(read.epochs.size(), full.size());
      }
      // Recordings: the scan counts what reading delivers; RINEX counts a cut last epoch's line too.
      EXPECT_GE(read.scannedEpochs, static_cast<int>(read.epochs.size()));
      EXPECT_LE(read.scannedEpochs, static_cast<int>(read.epochs.size()) + (r.reader == Reader::Rinex ? 1 : 0));
    }
  }
}

TEST_F(InputReaders, DamagedInputKeepsOnlyEpochsOfTheIntactFileInOrder) {
  for (const Recording& r : kRecordings) {
    SCOPED_TRACE(r.file);
    const Bytes whole = readBytes(kData + "/" + r.file);
    const std::vector<Epoch> full = readAll(kData + "/" + r.file).epochs;
    // Two kilobytes of the middle overwritten, and every 997th byte of the second half inverted.
    Bytes damaged = whole;
    std::fill(damaged.begin() + static_cast<std::ptrdiff_t>(whole.size() / 3),
              damaged.begin() + static_cast<std::ptrdiff_t>(whole.size() / 3 + 2048), '\xA5');
    for (std::size_t k = whole.size() / 2; k < whole.size(); k += 997) damaged[k] = static_cast<char>(~damaged[k]);
    const Read read = readAll(place(r, damaged));
    ASSERT_GE(read.scanResult, 0);
    EXPECT_GT(read.epochs.size(), 0u);
    EXPECT_LT(read.epochs.size(), full.size());
    EXPECT_TRUE(inOrderWithin(read.epochs, full));
    if (r.reader != Reader::Rinex) {
      EXPECT_EQ(read.scannedEpochs, static_cast<int>(read.epochs.size()));
    }
  }
}

TEST_F(InputReaders, NoiseIsNoObservationInputOfAnyKind) {
  Bytes noise(64 * 1024);
  unsigned x = 12345;
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  for (const Recording& r : kRecordings) {
    SCOPED_TRACE(r.file);
    const Read read = readAll(place(r, noise));
    EXPECT_EQ(read.scanResult, r.reader == Reader::Rinex ? ObsInputCodes::kScanNotObs : ObsInputCodes::kScanOk);
    EXPECT_EQ(read.scannedEpochs, 0);
    EXPECT_TRUE(read.epochs.empty());
  }
}

TEST_F(InputReaders, HemisphereRecordingNeedsTheLibraryToBeToldFromRawFiles) {
  // The recording's frames are recognised by the library's checksum test: without the library the
  // selector cannot tell them from the receiver's raw files.
  ObsInputState state;
  state.path = kData + "/cres_20080526_a.bin";
  EXPECT_EQ(readerOf(ObsInputSelector::select(state).get()), Reader::Raw);
  state.decode = m_rinex.receiverDecode();
  EXPECT_EQ(readerOf(ObsInputSelector::select(state).get()), Reader::Hemisphere);
  // A RINEX observation name makes RINEX input whatever the bytes.
  state.kind = ObsInputSelector::kindOf("site0920.05o");
  EXPECT_EQ(readerOf(ObsInputSelector::select(state).get()), Reader::Rinex);
}
