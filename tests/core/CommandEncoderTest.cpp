/*
 * Checks CommandEncoder::encode against frames built by testframes::frame, which computes its own
 * XOR checksum, so the encoder and the expected values share no code. A parameterised table covers
 * address choice, value types and lenient parsing. Further tests pin the 255-byte payload limit, a
 * refusal that leaves the output untouched, the 1023-character read limit and the NoCommand cases.
 * Results are compared as spaced hex through show, so a mismatch prints the bytes.
 */
#include <gtest/gtest.h>

#include "FrameHelpers.h"
#include "links/CommandEncoder.h"

using testframes::frame;
using testframes::hex;
using testframes::show;

namespace {

// One table row holds the command text, whether the USB address is used, the address passed in and
// the full expected frame. The name becomes the test name, so it must be unique and a valid test
// identifier.
struct EncodeCase {
  const char* name;
  QByteArray text;
  bool usb;
  std::uint8_t frameAddress;
  QByteArray expected;
};

class EncodeTable : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTable, GivesTheFrame) {
  const EncodeCase& c = GetParam();
  QByteArray out;
  ASSERT_EQ(CommandEncoder::encode(c.text, c.frameAddress, c.usb, &out), CommandEncoder::Result::Ok);
  // Comparing hex strings instead of byte arrays keeps a failure message readable.
  EXPECT_EQ(show(out), show(c.expected));
}

// In SiSerial the checksum is the XOR of every byte after the two '$': 0x53 ^ 0x49 ^ 0x18 ^ 0x00 =
// 0x02. With USB the address byte becomes 0x28 and the checksum 0x32. An 'a' value overrides the
// address even with USB. Numbers are stored little-endian and cut to their width, so 300 gives
// 0x2C and 70000 gives 0x70 0x11. An 's' value takes the rest of the text verbatim and adds CR LF.
const EncodeCase kCases[] = {
    {"SiSerial", "SI", false, 0x18, hex("24 24 53 49 18 00 02 0D 0A")},
    {"SiUsb", "SI", true, 0x18, hex("24 24 53 49 28 00 32 0D 0A")},
    {"LoaderAddress", "SI", false, 0x15, frame("SI", 0x15, {})},
    {"TypedAddressWins", "SJ, a5, b1", false, 0x18, frame("SJ", 5, hex("01"))},
    {"TypedAddressWinsOverUsb", "SJ, a5, b1", true, 0x18, frame("SJ", 5, hex("01"))},
    {"StringKeepsLeadingBlank", "XX,s hello", false, 0x18, frame("XX", 0x18, " hello\r\n")},
    {"StringTakesTheRestVerbatim", "XX,s a,b1 \"q\"", false, 0x18, frame("XX", 0x18, " a,b1 \"q\"\r\n")},
    {"AcknowledgeBlock", "FF,l1000,l2,b1", false, 0x18,
     hex("24 24 46 46 18 09 E8 03 00 00 02 00 00 00 01 F9 0D 0A")},
    {"UpperCaseType", "ST,B0", false, 0x18, frame("ST", 0x18, hex("00"))},
    {"LinkCheck", "KC,b170", false, 0x18, frame("KC", 0x18, hex("AA"))},
    {"ByteTakesLowByte", "SJ,b300", false, 0x18, frame("SJ", 0x18, hex("2C"))},
    {"NegativeByte", "SX, B-2", false, 0x18, frame("SX", 0x18, hex("FE"))},
    {"Word", "SJ,w4660", false, 0x18, frame("SJ", 0x18, hex("34 12"))},
    {"WordTakesLow16Bits", "SJ,w70000", false, 0x18, frame("SJ", 0x18, hex("70 11"))},
    {"LongMaximum", "FW,l4294967295", false, 0x18, frame("FW", 0x18, hex("FF FF FF FF"))},
    {"BlanksAsSeparators", "FX, l5, w1500, b65", false, 0x18, frame("FX", 0x18, hex("05 00 00 00 DC 05 41"))},
    {"QuotedString", "XX,\"ab c\",b1", false, 0x18, frame("XX", 0x18, "ab c\x01")},
    {"UnterminatedQuote", "XX,\"abc", false, 0x18, frame("XX", 0x18, "abc")},
    {"TypeLetterAtEndIgnored", "SJ,b1,b", false, 0x18, frame("SJ", 0x18, hex("01"))},
    {"AddressLetterAtEndIgnored", "SJ,a", false, 0x18, frame("SJ", 0x18, {})},
    {"LettersWithoutSeparatorIgnored", "SIb1", false, 0x18, frame("SI", 0x18, {})},
    {"UnknownTypeIgnored", "SJ,x5,b2", false, 0x18, frame("SJ", 0x18, hex("02"))},
    {"JunkBeforeTheCommandSkipped", " 1-SI", false, 0x18, frame("SI", 0x18, {})},
    {"LettersAfterTheCommandNeedASeparator", "SIXb1", false, 0x18, frame("SI", 0x18, {})},
};

INSTANTIATE_TEST_SUITE_P(Commands, EncodeTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EncodeCase>& i) { return std::string(i.param.name); });

QByteArray repeat(const char* part, int times) {
  QByteArray s;
  for (int i = 0; i < times; ++i) s.append(part);
  return s;
}

// The 264 bytes are 2 '$', 2 code letters, address, length, 255 payload bytes, checksum and CR LF;
// byte 5 is the length.
TEST(CommandEncoder, PayloadOf255BytesIsTheLargestFrame) {
  QByteArray out;
  ASSERT_EQ(CommandEncoder::encode("XX" + repeat(",b7", 255), 0x18, false, &out), CommandEncoder::Result::Ok);
  EXPECT_EQ(out.size(), 264);
  EXPECT_EQ(static_cast<std::uint8_t>(out[5]), 255);
  EXPECT_EQ(out, frame("XX", 0x18, QByteArray(255, 7)));

  // A string value filling exactly 255 bytes with its CR LF.
  ASSERT_EQ(CommandEncoder::encode("XX,s" + QByteArray(253, 'z'), 0x18, false, &out), CommandEncoder::Result::Ok);
  // 253 letters plus CR LF make exactly 255 payload bytes.
  EXPECT_EQ(static_cast<std::uint8_t>(out[5]), 255);
}

TEST(CommandEncoder, PayloadOver255BytesIsRefusedAndLeavesTheOutputAlone) {
  // The payload sizes are 256, 256, 256 and 258; the last text crosses the limit only with its
  // closing long value.
  const QByteArray tooLong[] = {"XX" + repeat(",b7", 256), "XX,s" + QByteArray(254, 'z'),
                                "XX" + repeat(",l1", 64),  // 256 bytes
                                "XX" + repeat(",w1", 127) + ",l1"};
  for (const QByteArray& text : tooLong) {
    QByteArray out("untouched");
    EXPECT_EQ(CommandEncoder::encode(text, 0x18, false, &out), CommandEncoder::Result::PayloadTooLong)
        << text.left(20).constData();
    EXPECT_EQ(out, QByteArray("untouched"));
  }
}

// Five command characters plus 1018 blanks end at index 1022, so the ",b2" starting at 1023 is
// never read and only 0x01 is sent.
TEST(CommandEncoder, OnlyTheFirst1023CharactersAreRead) {
  const QByteArray head = "XX,b1" + QByteArray(1018, ' ');  // 1023 characters
  QByteArray out;
  ASSERT_EQ(CommandEncoder::encode(head + ",b2", 0x18, false, &out), CommandEncoder::Result::Ok);
  EXPECT_EQ(out, frame("XX", 0x18, hex("01")));
}

TEST(CommandEncoder, TextsWithoutTwoLettersAreNoCommand) {
  for (const char* text : {"", "S", "12,b1", " $ "}) {
    QByteArray out;
    EXPECT_EQ(CommandEncoder::encode(text, 0x18, false, &out), CommandEncoder::Result::NoCommand) << text;
    EXPECT_TRUE(out.isEmpty());
  }
  // A null output pointer gives NoCommand even for valid text.
  EXPECT_EQ(CommandEncoder::encode("SI", 0x18, false, nullptr), CommandEncoder::Result::NoCommand);
}

}  // namespace
