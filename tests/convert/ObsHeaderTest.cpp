// Observation and meteorological header texts: field widths, the type lists by selection word,
// the interval rule and the system text.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "rinex/RinexObsHeader.h"

namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t p = 0;
  while (p < text.size()) {
    const std::size_t e = text.find("\r\n", p);
    if (e == std::string::npos) break;
    out.push_back(text.substr(p, e - p));
    p = e + 2;
  }
  return out;
}

std::string lineWith(const std::string& text, const std::string& label) {
  for (const std::string& l : lines(text))
    if (l.find(label) != std::string::npos) return l;
  return {};
}

RinexObsHeader::Input input(int version, std::uint32_t mask) {
  RinexObsHeader::Input in;
  in.versionIndex = version;
  in.mask = mask;
  in.typeCode = 5500;
  in.maxSatelliteNumber = 100;
  in.markerName = "ABCD";
  in.receiverNumber = "1234567";
  in.receiverType = "BrevantX";
  in.receiverVersion = "Q15Pro ";
  in.interval = 1.0;
  in.firstObs = {2009, 12, 18, 23, 7, 0.0};
  return in;
}

}  // namespace

TEST(ObsHeader, IntervalRoundsByMagnitudeAndDefaultsByVersion) {
  struct Case {
    double mean;
    int version;
    int sample;
    const char* text;
  } cases[] = {
      {0.25, 1, 0, "     0.300"},  // tenths, half away from zero
      {0.0, 2, 0, "     1.000"},   // versions 3: nothing known means 1 s
      {0.0, 3, 0, "     1.000"},
      {0.0, 0, 0, "     0.000"},
      {0.0, 1, 0, "     0.000"},
      {1.4, 1, 0, "     1.000"},
      {0.055, 1, 0, "     0.060"},
      {1.0, 1, 30, "    30.000"},  // a sample interval wins
  };
  for (const Case& c : cases) {
    auto in = input(c.version, 0x30000001u);
    in.interval = RinexObsHeader::headerInterval(c.mean, c.version, c.sample);
    const std::string l = lineWith(RinexObsHeader::observationHeader(in), "INTERVAL");
    EXPECT_EQ(l.substr(0, 10), c.text) << c.mean << " v" << c.version;
  }
}

TEST(ObsHeader, Version2TypeListsAndSystemText) {
  // GPS L1 with code and phase only.
  auto in = input(1, 0x30000001u);
  std::string h = RinexObsHeader::observationHeader(in);
  EXPECT_EQ(lineWith(h, "# / TYPES OF OBSERV"), "     2    C1    L1                                          # / TYPES OF OBSERV ");
  EXPECT_EQ(lineWith(h, "RINEX VERSION"), "     2.11           OBSERVATION DATA    G (GPS)             RINEX VERSION / TYPE");
  EXPECT_EQ(lineWith(h, "WAVELENGTH"), "     1     1                                                WAVELENGTH FACT L1/2");

  // Both frequencies, every kind: C1 L1 S1 D1 L2 S2 D2 P2.
  in.mask = 0xF0000003u;
  h = RinexObsHeader::observationHeader(in);
  EXPECT_EQ(lineWith(h, "# / TYPES OF OBSERV").substr(0, 54), "     8    C1    L1    S1    D1    L2    S2    D2    P2");

  struct Case {
    std::uint32_t mask;
    int maxSat;
    const char* text;
  } cases[] = {
      {0x30000200u, 80, "M (MIXED)           "},   // Galileo only
      {0x30000010u, 50, "R (GLONASS)         "},
      {0x30000040u, 150, "C (COMPASS)         "},
      {0x30000011u, 50, "M (MIXED)           "},
      {0x30000011u, 32, "G (GPS)             "},   // no satellite above 32 in the file
  };
  for (const Case& c : cases) {
    in.mask = c.mask;
    in.maxSatelliteNumber = c.maxSat;
    EXPECT_EQ(lineWith(RinexObsHeader::observationHeader(in), "RINEX VERSION").substr(40, 20), c.text) << std::hex << c.mask;
  }

  // RINEX input (type code 200): fixed list; other type codes: no list at all.
  in.typeCode = 200;
  in.mask = 0xF0000FFFu;
  EXPECT_EQ(lineWith(RinexObsHeader::observationHeader(in), "# / TYPES OF OBSERV").substr(0, 18), "     2    C1    L1");
  in.typeCode = 7000;
  EXPECT_EQ(lineWith(RinexObsHeader::observationHeader(in), "# / TYPES OF OBSERV"), "");
}

TEST(ObsHeader, Version2LinesHaveExactWidths) {
  auto in = input(0, 0xF0000FFFu);
  for (const std::string& l : lines(RinexObsHeader::observationHeader(in))) EXPECT_EQ(l.size(), 80u) << l;
  EXPECT_EQ(lineWith(RinexObsHeader::observationHeader(in), "REC #"),
            "1234567             BrevantX            Q15Pro              REC # / TYPE / VERS ");
  EXPECT_EQ(lineWith(RinexObsHeader::observationHeader(in), "TIME OF FIRST"),
            "  2009    12    18    23     7    0.000000      GPS         TIME OF FIRST OBS   ");
}

TEST(ObsHeader, Version3TypeListContinuesAfterThirteen) {
  auto in = input(3, 0xF000000Fu);  // four GPS signals, four kinds: 16 types
  const std::string h = RinexObsHeader::observationHeader(in);
  std::vector<std::string> sys;
  for (const std::string& l : lines(h))
    if (l.find("SYS / # / OBS TYPES") != std::string::npos) sys.push_back(l);
  ASSERT_EQ(sys.size(), 2u);
  EXPECT_EQ(sys[0], "G   16 C1C L1C S1C D1C C2P L2P S2P D2P C2X L2X S2X D2X C5I  SYS / # / OBS TYPES ");
  EXPECT_EQ(sys[1], "       L5I S5I D5I                                          SYS / # / OBS TYPES ");
  EXPECT_EQ(lineWith(h, "RINEX VERSION"), "     3.02           O: GNSS OBS DATA    M: Mixed            RINEX VERSION / TYPE");
}

TEST(ObsHeader, Version3BeidouBandsFollowVersionAndComponents) {
  auto in = input(2, 0x300001C0u);
  in.bdsI[0] = true;              // B1 only I
  in.bdsI[1] = in.bdsQ[1] = true;  // B2 both
  in.bdsQ[2] = true;              // B3 only Q
  EXPECT_EQ(lineWith(RinexObsHeader::observationHeader(in), "SYS / # / OBS TYPES").substr(0, 30), "C    6 C2I L2I C7X L7X C6Q L6Q");
  in.versionIndex = 3;
  EXPECT_EQ(lineWith(RinexObsHeader::observationHeader(in), "SYS / # / OBS TYPES").substr(0, 14), "C    6 C1I L1I");
}

// B1I is band 2 again from 3.03 on (3.02 alone named it 1), its phase shift line follows the band,
// and 3.04 gave the BDS-3 signals (bits 12-14: B1C, B2a, B2b) their codes.
TEST(ObsHeader, BeidouCodesByVersion) {
  struct Case {
    int version;
    const char* types;
    const char* shift;
  } cases[] = {
      {2, "C    8 C2I L2I C1C L1C C2A L2A C2B L2B", "C L2I "},
      {3, "C    8 C1I L1I C1C L1C C2A L2A C2B L2B", "C L1I "},
      {4, "C    8 C2I L2I C1C L1C C2A L2A C2B L2B", "C L2I "},
      {5, "C    8 C2I L2I C1X L1X C5X L5X C7Z L7Z", "C L2I "},
      {6, "C    8 C2I L2I C1X L1X C5X L5X C7Z L7Z", "C L2I "},
  };
  for (const Case& c : cases) {
    auto in = input(c.version, 0x30007040u);
    in.bdsI[0] = true;
    const std::string h = RinexObsHeader::observationHeader(in);
    EXPECT_EQ(lineWith(h, "SYS / # / OBS TYPES").substr(0, 38), c.types) << c.version;
    EXPECT_EQ(lineWith(h, "SYS / PHASE SHIFT").substr(0, 6), c.shift) << c.version;
    EXPECT_EQ(lines(h)[0].substr(0, 20), RinexObsHeader::versionText(c.version));
  }
  EXPECT_EQ(std::string(RinexObsHeader::versionText(6)), "     3.05           ");
}

TEST(ObsHeader, GlonassSlotLines) {
  auto in = input(3, 0x30000010u);
  const std::string h = RinexObsHeader::observationHeader(in);
  EXPECT_EQ(lineWith(h, "R08  6"), " 24 R01  1 R02 -4 R03  5 R04  6 R05  1 R06 -4 R07  5 R08  6 GLONASS SLOT / FRQ #");
  EXPECT_EQ(lineWith(h, "COD/PHS"), " C1C    0.000 C1P    0.000 C2C    0.000 C2P    0.000        GLONASS COD/PHS/BIS");
}

TEST(ObsHeader, EventAndOccupationRecords) {
  const gnss::CalendarTime c{2013, 1, 2, 3, 4, 5.5};
  EXPECT_EQ(RinexObsHeader::eventLine(1, c), " 13  1  2  3  4  5.5000000  5  0\r\n");
  EXPECT_EQ(RinexObsHeader::eventLine(3, c), "> 2013  1  2  3  4  5.5000000  5  0\r\n");
  EXPECT_EQ(lines(RinexObsHeader::movingAntennaEvent(1))[0], "                            2  1" + std::string(48, ' '));
  EXPECT_EQ(lines(RinexObsHeader::movingAntennaEvent(2))[0], ">" + std::string(30, ' ') + "2  1");
  RinexObsHeader::Occupation o;
  o.markerName = "PT01";
  const auto l = lines(RinexObsHeader::newOccupation(1, o));
  ASSERT_EQ(l.size(), 8u);
  EXPECT_EQ(l[3].substr(0, 14), "        0.0000");  // X of an empty position is written as 0
  EXPECT_EQ(l[7].substr(0, 40), "  *** NEW SITE OCCUPATION FOLLOWS ! *** ");
}

TEST(ObsHeader, MeteorologicalFile) {
  const std::string h = RinexObsHeader::meteoHeader(1, 77, gnss::Geodetic{}, 0);
  EXPECT_EQ(lines(h)[0], "     2.11           METEOROLOGICAL DATA                     RINEX VERSION / TYPE");
  EXPECT_EQ(lines(h)[2].substr(0, 3), "77 ");
  EXPECT_EQ(RinexObsHeader::meteoLine(1, 20130102, 30405, 1013.25, 21.5, 40), " 13  1  2  3  4  5 1013.2   21.5   40\r\n");
  EXPECT_EQ(RinexObsHeader::meteoLine(3, 20130102, 30405, 1013.25, 21.5, 40), " 2013  1  2  3  4  5 1013.2   21.5   40\r\n");
}
