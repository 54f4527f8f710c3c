// The range decoder against an independent decoder on a real receiver recording: every compressed
// range epoch of oemv_200911218.gps is decoded through the loaded library and compared, per epoch,
// satellite and signal, with the RINEX 3 file RTKLIB's convbin writes from the same recording.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BrevantDisplay/decoding/CRawFormat.h"
#include "Ketrova3/RangeSignals.h"
#include "KetrovaFixture.h"
#include "RangeMessageBuilder.h"
#include "RinexObsReader.h"
#include "gnss/GpsTime.h"

namespace {

const char* const kRecording = MELVANE_SHARED_DATA "/oemv_200911218.gps";

struct DecodedEpoch {
    std::uint16_t result = 0;
    std::unique_ptr<tag_VormEpoch> epoch;
};

// One RINEX observation code and where its value sits in the decoded epoch.
struct SignalColumn {
    char system;
    const char* code;   // C?? / L?? / D?? / S?? types share the band letters
    int slot;
};
// RTKLIB writes GPS L1 C/A as 1C and L2 P(Y) codeless as 2W, GLONASS G1 C/A as 1C and G2 P as 2P.
const SignalColumn kColumns[] = {
    {'G', "1C", 0}, {'G', "2W", 1}, {'R', "1C", 0}, {'R', "2P", 1},
};

double codeOf(const tag_VormEpoch& e, int slot, int i) { return slot == 0 ? e.pdR1[i] : e.pdP2[i]; }
double phaseOf(const tag_VormEpoch& e, int slot, int i) { return slot == 0 ? e.pdL1[i] : e.pdL2[i]; }
double dopplerOf(const tag_VormEpoch& e, int slot, int i) { return slot == 0 ? e.pdDoppler1[i] : e.pdDoppler2[i]; }
int cn0Of(const tag_VormEpoch& e, int slot, int i) { return slot == 0 ? e.pbSN1[i] : e.pbSN2[i]; }
std::uint32_t lockOf(const tag_VormEpoch& e, int slot, int i) { return slot == 0 ? e.pdwSlip1[i] : e.pdwSlip2[i]; }

class RangeRealDataTest : public KetrovaFixture {
protected:
    void SetUp() override
    {
        KetrovaFixture::SetUp();
        ASSERT_TRUE(QFile::exists(kRecording)) << kRecording;
        ASSERT_EQ(lib().create(CLSID_ReceiverDecode, IID_IReceiverDecode, decode.out()), S_OK);
    }
    void TearDown() override
    {
        decode.reset();
        KetrovaFixture::TearDown();
    }

    // Every id-140 frame of the recording through DecodeNovatelRange, as the program's scanner hands them.
    std::vector<DecodedEpoch> decodeRecording()
    {
        std::vector<DecodedEpoch> out;
        CRawFormat raw;
        EXPECT_TRUE(raw.open(QString::fromUtf8(kRecording)));
        while (const std::uint16_t id = raw.readNextFrame()) {
            if (id != 140)
                continue;
            DecodedEpoch d;
            d.epoch = std::make_unique<tag_VormEpoch>();
            std::memset(d.epoch.get(), 0, sizeof *d.epoch);
            d.epoch->wMsgID = 140;
            std::int16_t r = 9;
            EXPECT_EQ(decode->DecodeNovatelRange(raw.bytes(), static_cast<std::uint16_t>(raw.length()),
                                                 d.epoch.get(), &r),
                      S_OK);
            d.result = static_cast<std::uint16_t>(r);
            out.push_back(std::move(d));
        }
        return out;
    }

    ComRef<IReceiverDecode> decode;
};

int indexOf(const tag_VormEpoch& e, int number)
{
    for (int i = 0; i < KETROVA_MAX_SAT; ++i)
        if (e.pbID[i] == number)
            return i;
    return -1;
}

}  // namespace

TEST_F(RangeRealDataTest, AgreesWithConvbinOnEveryEpochSatelliteAndSignal)
{
    const QString convbin = QStandardPaths::findExecutable("convbin");
    if (convbin.isEmpty())
        GTEST_SKIP() << "convbin (Debian package rtklib) is not installed: the comparison with RTKLIB is skipped";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString rinexPath = dir.filePath("out.obs");
    QProcess p;
    p.start(convbin, {"-r", "nov", "-od", "-os", "-v", "3.02", QString::fromUtf8(kRecording), "-o", rinexPath});
    ASSERT_TRUE(p.waitForFinished(60000)) << "convbin did not finish";
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    RinexObsReader rinex;
    ASSERT_TRUE(rinex.read(rinexPath)) << rinex.error();

    const std::vector<DecodedEpoch> ours = decodeRecording();
    ASSERT_EQ(ours.size(), 46u);
    ASSERT_EQ(rinex.epochs().size(), ours.size());

    // RTKLIB takes the GLONASS channels from the broadcast ephemerides in the recording; the library
    // uses its fixed table. They must agree for every satellite of the file.
    ASSERT_FALSE(rinex.glonassChannels().empty());
    for (const auto& [slot, channel] : rinex.glonassChannels())
        EXPECT_EQ(ketrova::glonassFrequencyChannel(slot), channel) << "R" << slot;

    int rinexValues = 0;
    int compared[4] = {0, 0, 0, 0};  // code, phase, Doppler, C/N0
    int lockChecks = 0;
    for (std::size_t k = 0; k < ours.size(); ++k) {
        const tag_VormEpoch& e = *ours[k].epoch;
        const RinexObsEpoch& r = rinex.epochs()[k];
        SCOPED_TRACE("epoch " + std::to_string(k));
        ASSERT_EQ(ours[k].result, 1);
        const gnss::CalendarTime cal = gnss::gpsToCalendar(e.wWeek, e.t);
        EXPECT_EQ(cal.year, r.year);
        EXPECT_EQ(cal.month, r.month);
        EXPECT_EQ(cal.day, r.day);
        EXPECT_EQ(cal.hour, r.hour);
        EXPECT_EQ(cal.minute, r.minute);
        EXPECT_NEAR(cal.second, r.second, 1e-7);

        // Every GPS and GLONASS satellite of the RINEX epoch is in ours, and nothing else: SBAS is
        // not taken by the library.
        int gpsGlonass = 0;
        for (const auto& [sat, values] : r.satellites) {
            if (sat[0] != 'G' && sat[0] != 'R')
                continue;
            ++gpsGlonass;
            const int prn = std::stoi(sat.substr(1));
            const int i = indexOf(e, sat[0] == 'G' ? prn : 37 + prn);
            ASSERT_GE(i, 0) << sat << " missing";
            for (const SignalColumn& col : kColumns) {
                if (col.system != sat[0])
                    continue;
                SCOPED_TRACE(sat + " " + col.code);
                const std::string band = col.code;
                // Pseudorange 1/128 m, ADR and Doppler 1/256, all printed by RINEX to 0.001.
                if (auto it = values.find("C" + band); it != values.end()) {
                    EXPECT_NEAR(codeOf(e, col.slot, i), it->second.value, 0.0005 + 1e-6);
                    ++compared[0];
                }
                if (auto it = values.find("L" + band); it != values.end()) {
                    EXPECT_NEAR(phaseOf(e, col.slot, i), it->second.value, 0.0005 + 1e-6);
                    ++compared[1];
                }
                if (auto it = values.find("D" + band); it != values.end()) {
                    EXPECT_NEAR(dopplerOf(e, col.slot, i), it->second.value, 0.0005 + 1e-6);
                    ++compared[2];
                }
                if (auto it = values.find("S" + band); it != values.end()) {
                    EXPECT_EQ(cn0Of(e, col.slot, i), it->second.value);
                    ++compared[3];
                }
                // Lock time: where RTKLIB sees no slip (lock time grown by the full interval), the
                // whole seconds grow by the interval give or take the truncation.
                auto phase = values.find("L" + band);
                if (k == 0 || phase == values.end())
                    continue;
                const tag_VormEpoch& before = *ours[k - 1].epoch;
                const int j = indexOf(before, e.pbID[i]);
                if (j < 0 || codeOf(before, col.slot, j) == 0.0)
                    continue;
                const double interval = e.t - before.t;
                const double grown = double(lockOf(e, col.slot, i)) - double(lockOf(before, col.slot, j));
                if (phase->second.lli & 1) {
                    EXPECT_LE(grown, interval);
                } else {
                    EXPECT_GE(grown, interval - 1);
                    EXPECT_LE(grown, interval + 1);
                }
                ++lockChecks;
            }
            rinexValues += static_cast<int>(values.size());
        }
        EXPECT_EQ(e.n, gpsGlonass);
    }
    // Every value RTKLIB wrote for GPS and GLONASS was compared.
    EXPECT_EQ(compared[0] + compared[1] + compared[2] + compared[3], rinexValues);
    EXPECT_GT(compared[1], 1000);
    EXPECT_GT(lockChecks, 1000);
    std::printf("compared with convbin: %d code, %d phase, %d Doppler, %d C/N0 values; %d lock-time steps\n",
                compared[0], compared[1], compared[2], compared[3], lockChecks);
}

TEST_F(RangeRealDataTest, FullRangeRecordsOfTheRecordedObservationsDecodeAlike)
{
    // The recording has compressed records only: re-send each decoded epoch as full range records
    // (id 43) and the library must give back the same observations, roll-over correction and all.
    const std::vector<DecodedEpoch> ours = decodeRecording();
    ASSERT_EQ(ours.size(), 46u);
    int records = 0;
    for (const DecodedEpoch& d : ours) {
        const tag_VormEpoch& e = *d.epoch;
        rangetest::Message m = rangetest::Message::ofId(43, static_cast<std::uint16_t>(e.wWeek),
                                                        static_cast<std::uint32_t>(std::llround(e.t * 1000)));
        for (int i = 0; i < e.n; ++i) {
            const bool glonass = e.pbID[i] >= 38;
            for (int slot = 0; slot < 2; ++slot) {
                if (codeOf(e, slot, i) == 0.0)
                    continue;
                rangetest::FullRecord r;
                r.prn = e.pbID[i];
                r.pseudorange = codeOf(e, slot, i);
                r.adr = -phaseOf(e, slot, i);
                r.doppler = static_cast<float>(dopplerOf(e, slot, i));
                r.cn0 = static_cast<float>(cn0Of(e, slot, i)) + 0.7f;
                r.lockTime = static_cast<float>(lockOf(e, slot, i)) + 0.5f;
                const unsigned type = slot == 0 ? 0 : (glonass ? 5 : 9);
                r.status = rangetest::trackingStatus(glonass ? rangetest::kGlonass : rangetest::kGps, type, slot == 0 ? 4 : 11);
                m.add(r);
                ++records;
            }
        }
        auto full = std::make_unique<tag_VormEpoch>();
        std::memset(full.get(), 0, sizeof *full);
        full->wMsgID = 43;
        const std::vector<std::uint8_t> bytes = m.bytes();
        std::int16_t result = 9;
        ASSERT_EQ(decode->DecodeNovatelRange(bytes.data(), static_cast<std::uint16_t>(bytes.size()), full.get(), &result),
                  S_OK);
        ASSERT_EQ(result, 1);
        ASSERT_EQ(full->n, e.n);
        EXPECT_EQ(full->t, e.t);
        EXPECT_EQ(full->wWeek, e.wWeek);
        for (int i = 0; i < e.n; ++i) {
            ASSERT_EQ(full->pbID[i], e.pbID[i]);
            for (int slot = 0; slot < 2; ++slot) {
                EXPECT_EQ(codeOf(*full, slot, i), codeOf(e, slot, i));
                EXPECT_EQ(phaseOf(*full, slot, i), phaseOf(e, slot, i));
                EXPECT_EQ(dopplerOf(*full, slot, i), dopplerOf(e, slot, i));
                EXPECT_EQ(cn0Of(*full, slot, i), cn0Of(e, slot, i));
                EXPECT_EQ(lockOf(*full, slot, i), lockOf(e, slot, i));
            }
        }
    }
    EXPECT_GT(records, 1000);
}
