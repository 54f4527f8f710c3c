// DecodeNovatelRange, GetBinary and ClearVormEpoch as the program calls them: through the library
// opened by path and its class object, with the signal mask set through SetParameter. Missing
// arguments of these methods are in the table of tests/Ketrova3/InterfaceMethodsTest.cpp.

#include <cstring>
#include <memory>
#include <vector>

#include "KetrovaFixture.h"
#include "RangeMessageBuilder.h"

using namespace rangetest;

namespace {

class RangeInterfaceTest : public KetrovaFixture {
protected:
    void SetUp() override
    {
        KetrovaFixture::SetUp();
        ASSERT_EQ(lib().create(CLSID_ReceiverDecode, IID_IReceiverDecode, decode.out()), S_OK);
        epoch = std::make_unique<tag_VormEpoch>();
        std::memset(epoch.get(), 0, sizeof *epoch);
    }
    void TearDown() override
    {
        // The mask is process-wide: leave it as the library starts.
        if (decode) {
            std::int32_t r = 0;
            decode->SetParameter(KETROVA_PARAM_SIGNAL_MASK, 0xFFFFFFFFu, &r);
        }
        decode.reset();
        KetrovaFixture::TearDown();
    }
    std::int16_t run(const std::vector<std::uint8_t>& m, std::uint16_t expectedId)
    {
        epoch->wMsgID = expectedId;
        std::int16_t r = 9;
        EXPECT_EQ(decode->DecodeNovatelRange(m.data(), static_cast<std::uint16_t>(m.size()), epoch.get(), &r), S_OK);
        return r;
    }
    void setMask(IReceiverDecode* d, std::uint32_t mask)
    {
        std::int32_t r = 0;
        ASSERT_EQ(d->SetParameter(KETROVA_PARAM_SIGNAL_MASK, mask, &r), S_OK);
        ASSERT_EQ(r, 1);
    }

    ComRef<IReceiverDecode> decode;
    std::unique_ptr<tag_VormEpoch> epoch;
};

}  // namespace

TEST_F(RangeInterfaceTest, L2CRoutingFollowsTheMaskSetThroughAnyInstance)
{
    CompressedRecord l2c;
    l2c.prn = 17;
    l2c.status = trackingStatus(kGps, 17);
    l2c.pseudorangeRaw = 100 * 128;
    const auto m = Message{}.add(l2c).bytes();

    ComRef<IReceiverDecode> other;
    ASSERT_EQ(lib().create(CLSID_ReceiverDecode, IID_IReceiverDecode, other.out()), S_OK);

    setMask(other.get(), 0xFFFFFFFBu);  // bit 2 clear: L2C into the L2 arrays
    ASSERT_EQ(run(m, 140), 1);
    EXPECT_EQ(epoch->pdP2[0], 100.0);
    EXPECT_EQ(epoch->pdP2C[0], 0.0);

    setMask(other.get(), 0x4u);  // bit 2 alone: GPS selected, L2C arrays
    ASSERT_EQ(run(m, 140), 1);
    EXPECT_EQ(epoch->pdP2[0], 0.0);
    EXPECT_EQ(epoch->pdP2C[0], 100.0);
    EXPECT_EQ(epoch->pbMode2[0], 1);

    setMask(other.get(), 0);  // nothing selected: accepted, time set, no satellites
    ASSERT_EQ(run(m, 140), 1);
    EXPECT_EQ(epoch->n, 0);
    EXPECT_EQ(epoch->wWeek, 1563);
    EXPECT_EQ(epoch->t, 515238.0);
}

TEST_F(RangeInterfaceTest, AcceptsEachRangeMessageAndRejectsAnUnexpectedId)
{
    FullRecord full;
    full.prn = 4;
    full.pseudorange = 20000000.5;
    full.adr = -105000000.5;
    EXPECT_EQ(run(Message::ofId(43).add(full).bytes(), 43), 1);
    EXPECT_EQ(epoch->pdR1[0], 20000000.5);
    EXPECT_EQ(epoch->pdL1[0], 105000000.5);

    EXPECT_EQ(run(Message::ofId(631).add(full).bytes(), 631), 1);
    EXPECT_EQ(epoch->n, 0);

    CompressedRecord r;
    EXPECT_EQ(run(Message{}.add(r).bytes(), 43), 0);
    EXPECT_EQ(epoch->n, 0);
    EXPECT_EQ(epoch->t, 0.0);

    // A count that runs past the message is refused, not read.
    Message truncated;
    truncated.add(r);
    truncated.count = 200;
    EXPECT_EQ(run(truncated.bytes(), 140), 0);
}

TEST_F(RangeInterfaceTest, GetBinaryWritesTwentyCountingBytesAndNothingBeyond)
{
    // Buffers on the heap, so that a write past an exactly sized buffer is caught by the sanitizer.
    // Missing arguments: tests/Ketrova3/InterfaceMethodsTest.cpp.
    for (const std::size_t size : {std::size_t{20}, std::size_t{24}, std::size_t{32}}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> out(size, 0xEE);
        std::int16_t length = 0;
        ASSERT_EQ(decode->GetBinary(out.data(), &length), S_OK);
        EXPECT_EQ(length, 20);
        for (std::size_t i = 0; i < size; ++i)
            EXPECT_EQ(out[i], i < 20 ? i : 0xEE) << "byte " << i;
    }
}

TEST_F(RangeInterfaceTest, ClearVormEpochClearsTheListedFieldsOnly)
{
    // Two fill patterns, so that a field cleared by chance to a pattern byte cannot pass unnoticed.
    for (const std::uint8_t fill : {std::uint8_t{0xAB}, std::uint8_t{0x11}}) {
        SCOPED_TRACE(int(fill));
        auto s = std::make_unique<tag_ServerEpoch>();
        std::memset(s.get(), fill, sizeof *s);
        const auto before = std::make_unique<tag_ServerEpoch>(*s);
        ASSERT_EQ(decode->ClearVormEpoch(s.get()), S_OK);

        EXPECT_EQ(s->m_wWeek, 0);
        EXPECT_EQ(s->m_t, 0.0);
        EXPECT_EQ(s->m_dwRinexFormatForExport, 0u);
        for (int i = 0; i < KETROVA_MAX_SAT; ++i) {
            ASSERT_EQ(s->m_pbID[i], 0);
            for (const double* a : {s->m_pdR1, s->m_pdP1, s->m_pdP2, s->m_pdR5, s->m_pdL1, s->m_pdL2, s->m_pdL5})
                ASSERT_EQ(a[i], 0.0);
        }
        // The L2C arrays, signal strengths, satellite count and size are not on the list.
        EXPECT_EQ(s->m_wSat, before->m_wSat);
        EXPECT_EQ(s->dwSize, before->dwSize);

        // Everything else keeps its bytes: compare with the cleared fields put back.
        tag_ServerEpoch& e = *s;
        const tag_ServerEpoch& b = *before;
        e.m_wWeek = b.m_wWeek;
        e.m_t = b.m_t;
        e.m_dwRinexFormatForExport = b.m_dwRinexFormatForExport;
        std::memcpy(e.m_pbID, b.m_pbID, sizeof e.m_pbID);
        for (auto field : {&tag_ServerEpoch::m_pdR1, &tag_ServerEpoch::m_pdP1, &tag_ServerEpoch::m_pdP2,
                           &tag_ServerEpoch::m_pdR5, &tag_ServerEpoch::m_pdL1, &tag_ServerEpoch::m_pdL2,
                           &tag_ServerEpoch::m_pdL5})
            std::memcpy(e.*field, b.*field, sizeof(e.*field));
        EXPECT_EQ(std::memcmp(&e, &b, sizeof e), 0) << "a field outside the list was changed";
    }
}
