// NMEA sentences (GPGGA, GPNAV, GPTRA, GPYBM) and the HEADINGA ASCII log.
#include <gtest/gtest.h>

#include "StateTestSupport.h"

using namespace statetest;

namespace {

// Reference GGA: UTC 12:35:19.50, quality 1, height 545.4 and differential age 2.5.
const char* const kGga = "GPGGA,123519.50,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,2.5,0000";

// A state whose position type and status were set by a binary position log.
void setBinaryPosition(CTrackManager& state, std::uint32_t status, std::uint32_t type) {
  // Status goes in the first four bytes and position type in the next four, little-endian; the
  // rest of the 72-byte body stays zero.
  Bytes body(72, 0);
  gnss::le::put32(&body[0], status);
  gnss::le::put32(&body[4], type);
  feedBinary(state, binaryFrame(42, body));
}

TEST(Gga, FillsTimePositionHeightAndAge) {
  CTrackManager state;
  // Decode returns the sentence identifier 218 when it takes the sentence.
  EXPECT_EQ(feedNmea(state, 218, kGga), 218);
  // "123519.50" splits as hhmmss.ss into 12, 35 and 19.5.
  EXPECT_EQ(state.utc().hour, 12);
  EXPECT_EQ(state.utc().minute, 35);
  EXPECT_DOUBLE_EQ(state.utc().seconds, 19.5);
  // ddmm.mmm: 4807.038 is 48 degrees plus 7.038 minutes.
  EXPECT_DOUBLE_EQ(state.position().latitude, 48 + 7.038 / 60);
  EXPECT_DOUBLE_EQ(state.position().longitude, 11 + 31.0 / 60);
  EXPECT_EQ(state.position().positionType, 16u);
  EXPECT_DOUBLE_EQ(state.position().height, 545.4);
  EXPECT_FLOAT_EQ(state.position().differentialAge, 2.5f);
  EXPECT_EQ(state.position().satellitesTracked, 0);  // the satellite count is not kept
}

TEST(Gga, QualityGivesStatusZeroAndPositionType) {
  // Quality text against the expected position type; qualities 3 and 8 give the same type as 1.
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"0", 0},  {"1", 16}, {"2", 17}, {"3", 16}, {"4", 50},  {"5", 34},  {"6", 51},
      {"7", 1},  {"8", 16}, {"9", 77}, {"10", 77}, {"-1", 77}};  // 77: unchanged
  for (const auto& [quality, type] : cases) {
    CTrackManager state;
    // Status 3 and type 77 set beforehand show which values the GGA overwrites.
    setBinaryPosition(state, 3, 77);
    feedNmea(state, 218, std::string("GPGGA,123519,4807.038,N,01131.000,E,") + quality + ",08,0.9,545.4,M,46.9,M,,");
    EXPECT_EQ(state.position().positionType, type) << quality;
    // Any quality that parses, mapped or not, resets the status to 0.
    EXPECT_EQ(state.position().solutionStatus, 0u) << quality;
  }
  // No quality at all: status and type both stay.
  CTrackManager state;
  setBinaryPosition(state, 3, 77);
  feedNmea(state, 218, "GPGGA,123519,4807.038,N,01131.000,E,,08,0.9,545.4,M,46.9,M,,");
  EXPECT_EQ(state.position().solutionStatus, 3u);
  EXPECT_EQ(state.position().positionType, 77u);
}

TEST(Gga, SouthAndWestAreNegative) {
  const struct {
    const char *ns, *ew;
    double latSign, lonSign;
  } cases[] = {{"N", "E", 1, 1}, {"S", "E", -1, 1}, {"N", "W", 1, -1}, {"S", "W", -1, -1}, {"", "", 1, 1}};
  for (const auto& c : cases) {
    CTrackManager state;
    // 3130.000 is 31.5 degrees and 12115.000 is 121.25.
    feedNmea(state, 218, std::string("GPGGA,000000,3130.000,") + c.ns + ",12115.000," + c.ew + ",1,08,1,10,M,0,M,,");
    EXPECT_DOUBLE_EQ(state.position().latitude, c.latSign * 31.5) << c.ns;
    EXPECT_DOUBLE_EQ(state.position().longitude, c.lonSign * 121.25) << c.ew;
  }
}

// One bad field at a time: its state field keeps the value of the earlier good sentence, the
// other fields of the same sentence are still taken.
TEST(Gga, MalformedOrMissingNumbersLeaveTheirFields) {
  // Field indices count from 0 at "GPGGA"; each case replaces one field of the second sentence.
  const struct {
    int field;
    const char* text;
  } cases[] = {{1, ""}, {1, "12x519"}, {1, "1235"},   {2, ""},    {2, "48"},   {2, "4807.0.38"}, {4, "abc"},
               {4, "011"}, {6, ""},  {6, "1.5"},    {9, ""},    {9, "1e"},   {9, "nan"},       {9, "inf"},
               {13, ""},   {13, "x"}, {13, "1e99"}};
  // Refused texts include a time too short ("1235"), coordinates without minutes ("48", "011"), a
  // non-integer quality ("1.5"), "nan" and "inf" heights and an age of "1e99".
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " '" + c.text + "'");
    CTrackManager state;
    // The good first sentence sets the values a refused field must keep.
    feedNmea(state, 218, kGga);
    const UtcDateTime utc = state.utc();
    const PositionSolution pos = state.position();
    // Values of the second sentence: 01:02:03, 31.5 S, 121.25 W, quality 4 (type 50), height 10.5,
    // age 7.5.
    std::vector<std::string> f = {"GPGGA", "010203", "3130.000", "S", "12115.000", "W", "4", "08", "0.9",
                                  "10.5",  "M",      "46.9",     "M", "7.5",       "0000"};
    f[static_cast<std::size_t>(c.field)] = c.text;
    std::string body = f[0];
    for (std::size_t i = 1; i < f.size(); ++i) body += "," + f[i];
    feedNmea(state, 218, body);
    // Only the field named by the case keeps its old value; a bad latitude, for instance, still
    // lets the time 010203 through.
    EXPECT_EQ(state.utc().hour, c.field == 1 ? utc.hour : 1);
    EXPECT_DOUBLE_EQ(state.utc().seconds, c.field == 1 ? utc.seconds : 3);
    EXPECT_DOUBLE_EQ(state.position().latitude, c.field == 2 ? pos.latitude : -31.5);
    EXPECT_DOUBLE_EQ(state.position().longitude, c.field == 4 ? pos.longitude : -121.25);
    EXPECT_EQ(state.position().positionType, c.field == 6 ? pos.positionType : 50u);
    EXPECT_DOUBLE_EQ(state.position().height, c.field == 9 ? pos.height : 10.5);
    EXPECT_FLOAT_EQ(state.position().differentialAge, c.field == 13 ? pos.differentialAge : 7.5f);
  }
}

TEST(Gga, ShortSentenceTakesWhatItHas) {
  CTrackManager state;
  feedNmea(state, 218, kGga);
  // The sentence ends after the time, so only the time changes and every later field keeps its
  // value.
  feedNmea(state, 218, "GPGGA,010203");
  EXPECT_EQ(state.utc().hour, 1);
  EXPECT_DOUBLE_EQ(state.position().height, 545.4);
  EXPECT_DOUBLE_EQ(state.position().latitude, 48 + 7.038 / 60);
  // Without line end, and with bytes after the message's length: only the length counts.
  Bytes bytes = textBytes("$GPGGA,020304");
  const std::size_t length = bytes.size();
  for (char c : std::string(",,,,,,,,99.5*00\r\n")) bytes.push_back(static_cast<std::uint8_t>(c));
  // The length stops before the extra fields, so the height 99.5 past it is never read.
  HeldMessage m(CLogObject::Nmea, 218, bytes, length);
  state.Decode(&m);
  EXPECT_EQ(state.utc().hour, 2);
  EXPECT_DOUBLE_EQ(state.position().height, 545.4);
}

TEST(Nav, DateTimeAndOffsets) {
  CTrackManager state;
  // Date yyyymmdd, time hhmmss.ss, then GPS, BDS and GLONASS minus UTC in seconds.
  EXPECT_EQ(feedNmea(state, 238, "GPNAV,20261231,235959.25,18,4,10800"), 238);
  const UtcDateTime& u = state.utc();
  EXPECT_EQ(u.year, 2026);
  EXPECT_EQ(u.month, 12);
  EXPECT_EQ(u.day, 31);
  EXPECT_EQ(u.hour, 23);
  EXPECT_EQ(u.minute, 59);
  EXPECT_DOUBLE_EQ(u.seconds, 59.25);
  const SystemTimeOffsets& o = state.systemOffsets();
  EXPECT_TRUE(o.gpsMinusUtc.present);
  EXPECT_EQ(o.gpsMinusUtc.seconds, 18);
  EXPECT_TRUE(o.bdsMinusUtc.present);
  EXPECT_EQ(o.bdsMinusUtc.seconds, 4);
  EXPECT_TRUE(o.glonassMinusUtc.present);
  EXPECT_EQ(o.glonassMinusUtc.seconds, 10800);
}

TEST(Nav, EmptyFieldMakesAnOffsetAbsent) {
  CTrackManager state;
  EXPECT_FALSE(state.systemOffsets().glonassMinusUtc.present);
  // A fresh state reports the offset absent with seconds -1.
  EXPECT_EQ(state.systemOffsets().glonassMinusUtc.seconds, -1);
  feedNmea(state, 238, "GPNAV,20261231,235959.25,18,4,10800");
  // An empty field resets the offset to absent and -1, unlike GGA where a bad field keeps its
  // value.
  feedNmea(state, 238, "GPNAV,20261231,235959.25,18,4,");
  EXPECT_FALSE(state.systemOffsets().glonassMinusUtc.present);
  EXPECT_EQ(state.systemOffsets().glonassMinusUtc.seconds, -1);
  EXPECT_TRUE(state.systemOffsets().bdsMinusUtc.present);
  // Sentence ends before the fourth field: BDS and GLONASS absent; GPS kept.
  feedNmea(state, 238, "GPNAV,20261231,235959.25,17");
  EXPECT_EQ(state.systemOffsets().gpsMinusUtc.seconds, 17);
  EXPECT_FALSE(state.systemOffsets().bdsMinusUtc.present);
  EXPECT_EQ(state.systemOffsets().bdsMinusUtc.seconds, -1);
}

TEST(Nav, MalformedFieldsLeaveTheirValues) {
  CTrackManager state;
  feedNmea(state, 238, "GPNAV,20261231,235959.25,18,4,10800");
  // "2027x101" and "1x" are refused whole, "abc" and "4.5" are no integers and are refused, and
  // "+3" is taken with its sign.
  feedNmea(state, 238, "GPNAV,2027x101,1x,abc,4.5,+3");
  EXPECT_EQ(state.utc().year, 2026);
  EXPECT_EQ(state.utc().day, 31);
  EXPECT_EQ(state.utc().hour, 23);
  EXPECT_EQ(state.systemOffsets().gpsMinusUtc.seconds, 18);
  EXPECT_EQ(state.systemOffsets().bdsMinusUtc.seconds, 4);
  EXPECT_TRUE(state.systemOffsets().glonassMinusUtc.present);
  EXPECT_EQ(state.systemOffsets().glonassMinusUtc.seconds, 3);
}

// The body after ";" holds the values checked below.
const char* const kHeadingHeader = "HEADINGA,COM1,0,66.5,FINESTEERING,2400,345600.000,00000000,22a9,13306;";

// asciiLog adds "#", the CRC and CR LF.
Bytes heading(const std::string& body) { return asciiLog(kHeadingHeader + body); }

TEST(Heading, StatusNumbersAndFixedFlagStartSmoothing) {
  CTrackManager state;
  RecordingSmoother smoother;
  state.setAttitudeSmoother(&smoother);
  EXPECT_EQ(state.heading().status, "SOL_UNKNOWN POS_INVALID");
  // Body: solution status, position type, baseline length, heading, pitch, then fields that are
  // not checked.
  EXPECT_EQ(feed(state, CLogObject::NovatelText, 971,
                 heading("SOL_COMPUTED,NARROW_FLOAT,0.927,178.25,-1.5,0.0,0.26,0.39,\"G097\",18,16")),
            971);
  // The status text joins the first two body fields with one space.
  EXPECT_EQ(state.heading().status, "SOL_COMPUTED NARROW_FLOAT");
  EXPECT_DOUBLE_EQ(state.heading().baselineLength, 0.927);
  EXPECT_DOUBLE_EQ(state.heading().heading, 178.25);
  EXPECT_DOUBLE_EQ(state.heading().pitch, -1.5);
  EXPECT_FALSE(state.heading().fixed);
  // NARROW_FLOAT leaves the fixed flag clear, so no smoothing step runs.
  EXPECT_TRUE(smoother.steps.empty());

  // NARROW_INT sets the flag, and the smoother's step runs during this decode.
  feed(state, CLogObject::NovatelText, 971, heading("SOL_COMPUTED,NARROW_INT,1.0,90.5,2.5,0.0"));
  ASSERT_EQ(smoother.steps.size(), 1u);
  EXPECT_TRUE(smoother.steps[0].headingFixed);
  EXPECT_DOUBLE_EQ(smoother.steps[0].heading, 90.5);  // the step sees the new solution
  EXPECT_FALSE(state.heading().fixed);                // and cleared the flag
}

TEST(Heading, FixedFlagStaysUntilTheSmoothingStepClearsIt) {
  CTrackManager state;
  // No smoother is set, so the flag is set and nothing clears it.
  feed(state, CLogObject::NovatelText, 971, heading("SOL_COMPUTED,NARROW_INT,1.0,90.5,2.5"));
  EXPECT_TRUE(state.heading().fixed);
  // A later non-fixed log does not clear the flag; only clearFixedFlags does.
  feed(state, CLogObject::NovatelText, 971, heading("SOL_COMPUTED,NARROW_FLOAT,1.0,91.5,2.5"));
  EXPECT_TRUE(state.heading().fixed);
  state.clearFixedFlags();
  EXPECT_FALSE(state.heading().fixed);
}

TEST(Heading, LongStatusIsCutAt63AndNumbersStillRead) {
  CTrackManager state;
  const std::string first(70, 'A');
  // 70 'A', a space and "NARROW_INT" make 81 characters, cut to 63.
  feed(state, CLogObject::NovatelText, 971, heading(first + ",NARROW_INT,2.5,45.0,-3.0"));
  EXPECT_EQ(state.heading().status, std::string(63, 'A'));
  EXPECT_DOUBLE_EQ(state.heading().baselineLength, 2.5);
  EXPECT_DOUBLE_EQ(state.heading().heading, 45.0);
  EXPECT_DOUBLE_EQ(state.heading().pitch, -3.0);
  EXPECT_FALSE(state.heading().fixed);  // "NARROW_INT" fell beyond the kept text
  // 63 characters exactly are kept whole.
  const std::string exact = std::string(52, 'B') + " NARROW_INT";
  feed(state, CLogObject::NovatelText, 971, heading(std::string(52, 'B') + ",NARROW_INT,1,2,3"));
  EXPECT_EQ(state.heading().status, exact);
  EXPECT_TRUE(state.heading().fixed);
}

TEST(Heading, MalformedNumbersAndMissingBodyChangeNothingElse) {
  CTrackManager state;
  feed(state, CLogObject::NovatelText, 971, heading("SOL_COMPUTED,NARROW_FLOAT,1.5,10.0,1.0"));
  // The empty baseline, "x" heading and empty pitch are refused, so the old numbers stay while the
  // status is replaced.
  feed(state, CLogObject::NovatelText, 971, heading("INSUFFICIENT_OBS,NONE,,x,"));
  EXPECT_EQ(state.heading().status, "INSUFFICIENT_OBS NONE");
  EXPECT_DOUBLE_EQ(state.heading().baselineLength, 1.5);
  EXPECT_DOUBLE_EQ(state.heading().heading, 10.0);
  EXPECT_DOUBLE_EQ(state.heading().pitch, 1.0);
  // A log without ";" has no body.
  feed(state, CLogObject::NovatelText, 971, asciiLog("HEADINGA,COM1,0,66.5,NARROW_INT,3,4,5"));
  EXPECT_EQ(state.heading().status, "INSUFFICIENT_OBS NONE");
  EXPECT_DOUBLE_EQ(state.heading().heading, 10.0);
}

TEST(Tra, HeadingPitchAndQualityFour) {
  CTrackManager state;
  RecordingSmoother smoother;
  state.setAttitudeSmoother(&smoother);
  // Fields: time, heading, pitch, a field not checked, then quality; quality 1 leaves the second
  // fixed flag clear.
  EXPECT_EQ(feedNmea(state, 207, "GPTRA,123519.00,178.34,-1.30,0.00,1,18,1.0,0000"), 207);
  EXPECT_DOUBLE_EQ(state.secondHeading().heading, 178.34);
  EXPECT_DOUBLE_EQ(state.secondHeading().pitch, -1.30);
  EXPECT_FALSE(state.secondHeading().fixed);
  EXPECT_TRUE(smoother.steps.empty());
  // Quality 4 sets the second fixed flag, and the step already sees the new pitch -2.50.
  feedNmea(state, 207, "GPTRA,123520.00,179.00,-2.50,7.00,4,18,1.0,0000");
  ASSERT_EQ(smoother.steps.size(), 1u);
  EXPECT_TRUE(smoother.steps[0].secondFixed);
  EXPECT_DOUBLE_EQ(smoother.steps[0].secondPitch, -2.50);
  EXPECT_FALSE(state.secondHeading().fixed);
  // Quality missing or malformed: no step; other numbers still read.
  feedNmea(state, 207, "GPTRA,123521.00,180.00,x,7.00,4.0,18,1.0,0000");
  EXPECT_EQ(smoother.steps.size(), 1u);
  EXPECT_DOUBLE_EQ(state.secondHeading().heading, 180.0);
  EXPECT_DOUBLE_EQ(state.secondHeading().pitch, -2.50);
  // Without a smoother the flag stays set.
  state.setAttitudeSmoother(nullptr);
  feedNmea(state, 207, "GPTRA,123522.00,181.00,1,0,4,18,1.0,0000");
  EXPECT_TRUE(state.secondHeading().fixed);
}

// After id and time come latitude, longitude, height, heading, pitch, north, east and down
// velocity, ground speed, north and east coordinates, two fields not checked, quality 4, then
// fields 17 and 18.
const char* const kYbm =
    "GPYBM,SN0001,123519.50,3106.12345678,12130.12345678,12.345,178.5,-1.25,0.1,0.2,-0.3,0.25,3456789.123,"
    "456789.321,0.5,9,4,18,300";

TEST(Ybm, FieldsAndCurveHandOver) {
  CTrackManager state;
  RecordingCurveHistory history;
  state.setCurveHistory(&history);
  EXPECT_EQ(feedNmea(state, 87, kYbm), 87);
  const NavigationRecord& r = state.navigationRecord();
  EXPECT_EQ(r.hour, 12);
  EXPECT_EQ(r.minute, 35);
  EXPECT_NEAR(r.seconds, 19.5, 1e-9);
  EXPECT_DOUBLE_EQ(r.height, 12.345);
  EXPECT_DOUBLE_EQ(r.heading, 178.5);
  EXPECT_DOUBLE_EQ(r.pitch, -1.25);
  EXPECT_DOUBLE_EQ(r.velocityNorth, 0.1);
  EXPECT_DOUBLE_EQ(r.velocityEast, 0.2);
  EXPECT_DOUBLE_EQ(r.velocityDown, -0.3);
  EXPECT_DOUBLE_EQ(r.groundSpeed, 0.25);
  EXPECT_DOUBLE_EQ(r.north, 3456789.123);
  EXPECT_DOUBLE_EQ(r.east, 456789.321);
  EXPECT_EQ(r.quality, 4);
  EXPECT_EQ(r.value17, 18);
  // 300 & 0xFF is 44.
  EXPECT_EQ(r.value18, 300 & 0xFF);  // kept in 8 bits
  // Quality 4 hands the record to the curve history once.
  ASSERT_EQ(history.records.size(), 1u);
  EXPECT_DOUBLE_EQ(history.records[0].north, 3456789.123);
}

TEST(Ybm, QualityZeroOrMissingIsNotHandedOver) {
  CTrackManager state;
  RecordingCurveHistory history;
  state.setCurveHistory(&history);
  feedNmea(state, 87, kYbm);
  std::string zero = kYbm;
  // Changes only the quality field from 4 to 0.
  zero.replace(zero.find(",4,18,300"), 9, ",0,18,300");
  feedNmea(state, 87, zero);
  EXPECT_EQ(state.navigationRecord().quality, 0);
  feedNmea(state, 87, kYbm);
  // A sentence whose quality field is missing keeps the old quality but is no new sample.
  feedNmea(state, 87, "GPYBM,SN0001,123600.00,,,99.0");
  EXPECT_EQ(state.navigationRecord().quality, 4);
  EXPECT_DOUBLE_EQ(state.navigationRecord().height, 99.0);
  EXPECT_EQ(state.navigationRecord().minute, 36);
  // Only the first and third sentences were handed over; quality 0 and a missing quality are not.
  EXPECT_EQ(history.records.size(), 2u);
}

TEST(Ybm, BadTimeLeavesTheTime) {
  CTrackManager state;
  feedNmea(state, 87, kYbm);
  // Empty, negative, non-numeric, overflowing and hour-24 times are all refused.
  for (const char* t : {"", "-1", "x", "1e300", "240000"}) {
    std::string s = kYbm;
    // Replaces the 9-character time field.
    s.replace(s.find("123519.50"), 9, t);
    feedNmea(state, 87, s);
    EXPECT_EQ(state.navigationRecord().hour, 12) << t;
    EXPECT_NEAR(state.navigationRecord().seconds, 19.5, 1e-9) << t;
  }
}

}  // namespace
