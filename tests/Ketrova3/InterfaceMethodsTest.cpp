// The interface methods of the three classes as the program calls them: the compatibility handshake,
// the parameters, the small fixed behaviours, missing arguments, and the slot order of each interface
// table. GetBinary and ClearVormEpoch are tested with range decoding (tests/Ketrova3-range).

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KetrovaFixture.h"
#include "RangeMessageBuilder.h"

namespace {

// Each test gets one fresh object of each class, created through the loaded library and released
// in TearDown before the base fixture's teardown.
class InterfaceTest : public KetrovaFixture {
protected:
    void SetUp() override
    {
        KetrovaFixture::SetUp();
        decode.reset();
        rinex.reset();
        obs.reset();
        ASSERT_EQ(lib().create(CLSID_ReceiverDecode, IID_IReceiverDecode, decode.out()), S_OK);
        ASSERT_EQ(lib().create(CLSID_RinexFormat, IID_IRinexFormat, rinex.out()), S_OK);
        ASSERT_EQ(lib().create(CLSID_Obs, IID_IObs, obs.out()), S_OK);
    }
    // The restore is skipped when decode is missing, that is when SetUp stopped at its first
    // creation. Return values and results of the restoring calls are ignored.
    void TearDown() override
    {
        // Settings are process-wide: put the signal mask and reader flags back for the next test.
        if (decode) {
            std::int32_t r = 0;
            decode->SetParameter(KETROVA_PARAM_SIGNAL_MASK, 0xFFFFFFFFu, &r);
            obs->SetParameter(KETROVA_PARAM_READER_FLAGS, ObsVariant::fromUInt32(0x80808080u), &r);
        }
        decode.reset();
        rinex.reset();
        obs.reset();
        KetrovaFixture::TearDown();
    }

    ComRef<IReceiverDecode> decode;
    ComRef<IRinexFormat> rinex;
    ComRef<IObs> obs;
};

// One row of the handshake table: a parameter code, a value, and the int32 result expected from
// both IReceiverDecode and IObs.
struct HandshakeCase {
    std::uint16_t code;
    std::uint32_t value;
    std::int32_t expected;
};

// The program's own handshake is the first five rows; it requires every answer to be 1.
const HandshakeCase kHandshake[] = {
    {1, 260, 1}, {2, 256, 1}, {3, 60, 1}, {4, 200, 1}, {5, 256, 1},
    {1, 256, 0}, {2, 260, 0}, {3, 61, 0}, {3, 0, 0},   {4, 60, 0},  {5, 255, 0},
    {0, 4098, 0}, {6, 0, 0},  {7, 1, 0},  {999, 0, 0}, {2000, 0, 0}, {0xFFFF, 0, 0},
};

}  // namespace

TEST_F(InterfaceTest, HandshakeAnswersTheProgramsCompatibilityCheck)
{
    std::uint32_t version = 0;
    // Code 0 reports the version, 4098. The other codes queried below answer 0, and the seed 77
    // proves that the 0 was written.
    ASSERT_EQ(decode->GetParameter(0, &version), S_OK);
    EXPECT_EQ(version, 4098u);
    EXPECT_GT(version, 4096u) << "the program refuses a library at or below 4096";
    for (std::uint16_t code : {1, 2, 5, 1000, 2000}) {
        std::uint32_t v = 77;
        ASSERT_EQ(decode->GetParameter(code, &v), S_OK);
        EXPECT_EQ(v, 0u) << "code " << code;
    }

    // Every row goes through both interfaces, with the value wrapped in a variant for IObs, and
    // both must agree. The five accepted pairs give 1, while neighbouring values such as (1, 256)
    // or (3, 61) and unknown codes give 0.
    for (const HandshakeCase& c : kHandshake) {
        // The seed -7 proves the result is written even when the answer is 0.
        std::int32_t viaDecode = -7;
        ASSERT_EQ(decode->SetParameter(c.code, c.value, &viaDecode), S_OK);
        EXPECT_EQ(viaDecode, c.expected) << "IReceiverDecode code " << c.code << " value " << c.value;
        std::int32_t viaObs = -7;
        ASSERT_EQ(obs->SetParameter(c.code, ObsVariant::fromUInt32(c.value), &viaObs), S_OK);
        EXPECT_EQ(viaObs, c.expected) << "IObs code " << c.code << " value " << c.value;
    }
}

TEST_F(InterfaceTest, SignalMaskIsAcceptedByBothInterfacesAndReaderCodesOnlyByObs)
{
    std::int32_t r = -7;
    // The mask code is accepted by both interfaces with result 1, whatever the value (15 here, 0
    // below).
    EXPECT_EQ(decode->SetParameter(KETROVA_PARAM_SIGNAL_MASK, 15, &r), S_OK);
    EXPECT_EQ(r, 1);
    r = -7;
    EXPECT_EQ(obs->SetParameter(KETROVA_PARAM_SIGNAL_MASK, ObsVariant::fromUInt32(0), &r), S_OK);
    EXPECT_EQ(r, 1);

    // Codes 8 to 11 are reader settings that only IObs takes. IReceiverDecode answers 0 for each,
    // and its status is not checked.
    for (std::uint16_t code : {8, 9, 10, 11}) {
        r = -7;
        decode->SetParameter(code, 1, &r);
        EXPECT_EQ(r, 0) << "IReceiverDecode has no reader code " << code;
    }
    struct ObsCase {
        std::uint16_t code;
        ObsVariant value;
        std::int32_t expected;
    };
    ObsVariant empty;
    // Code 9 takes only a double, and codes 8, 10 and 11 take an unsigned integer. A double for
    // any other code, an empty variant, or code 12 gives 0.
    const ObsCase cases[] = {
        {8, ObsVariant::fromUInt32(0x00800000u), 1},
        {9, ObsVariant::fromDouble(15.5), 1},
        {9, ObsVariant::fromUInt32(15), 0},    // the reader double takes a double only
        {10, ObsVariant::fromUInt32(0x0F23), 1},
        {11, ObsVariant::fromUInt32(0x202323), 1},
        {8, ObsVariant::fromDouble(1.0), 0},   // a double for any other code is refused
        {1000, ObsVariant::fromDouble(15.0), 0},
        {3, ObsVariant::fromDouble(60.0), 0},
        {8, empty, 0},                         // neither integer nor double
        {12, ObsVariant::fromUInt32(1), 0},
    };
    for (const ObsCase& c : cases) {
        r = -7;
        ASSERT_EQ(obs->SetParameter(c.code, c.value, &r), S_OK);
        EXPECT_EQ(r, c.expected) << "code " << c.code << " type " << c.value.vt;
    }
    // Back to the reader's initial values.
    obs->SetParameter(9, ObsVariant::fromDouble(14.0), &r);
    // 35 | (15 << 8) is 0x0F23 and 35 | (35 << 8) | (32 << 16) is 0x202323, the same packed values
    // accepted in the cases above.
    obs->SetParameter(10, ObsVariant::fromUInt32(35 | (15 << 8)), &r);
    obs->SetParameter(11, ObsVariant::fromUInt32(35 | (35 << 8) | (32 << 16)), &r);
}

TEST_F(InterfaceTest, ObsGetParameterAnswersOnlyIntoAnIntegerVariant)
{
    // An answer is written only into a variant already typed as an unsigned integer: code 0 gives
    // 4098 and unknown code 1000 gives 0.
    ObsVariant v = ObsVariant::fromUInt32(5);
    ASSERT_EQ(obs->GetParameter(0, &v), S_OK);
    EXPECT_EQ(v.vt, ObsVariant::UInt32);
    EXPECT_EQ(v.ulVal, 4098u);
    ASSERT_EQ(obs->GetParameter(1000, &v), S_OK);
    EXPECT_EQ(v.ulVal, 0u);

    // A double or empty variant is returned with S_OK but left unchanged, and only a null variant
    // pointer fails, with E_POINTER.
    ObsVariant d = ObsVariant::fromDouble(2.5);
    ASSERT_EQ(obs->GetParameter(0, &d), S_OK);
    EXPECT_EQ(d.vt, ObsVariant::Double);
    EXPECT_EQ(d.dblVal, 2.5) << "a variant of another type is left unchanged";
    ObsVariant e;
    ASSERT_EQ(obs->GetParameter(0, &e), S_OK);
    EXPECT_EQ(e.vt, ObsVariant::Empty);
    EXPECT_EQ(obs->GetParameter(0, nullptr), E_POINTER);
}

TEST_F(InterfaceTest, ObsAdviseUnadviseAndAddOneNavFileChangeNothing)
{
    // Advise hands out cookie 1 every time, and Unadvise accepts any cookie, even 12345, which was
    // never handed out.
    for (int i = 0; i < 3; ++i) {
        std::int32_t cookie = 0;
        ASSERT_EQ(obs->Advise(&cookie), S_OK);
        EXPECT_EQ(cookie, 1);
        EXPECT_EQ(obs->Unadvise(cookie), S_OK);
    }
    EXPECT_EQ(obs->Unadvise(12345), S_OK);
    std::int32_t r = -7;
    // AddOneNavFile returns S_OK without writing its result, even for a missing path or with every
    // argument null.
    EXPECT_EQ(obs->AddOneNavFile(3, "/no/such/file.13n", &r), S_OK);
    EXPECT_EQ(r, -7) << "the result is not written";
    EXPECT_EQ(obs->AddOneNavFile(0, nullptr, nullptr), S_OK);
}

TEST_F(InterfaceTest, RinexFormatParameterClearsThePreviousEpochOnlyForCode2000)
{
    // Codes 7 and 1000 are refused with 0. Code 2000 returns without writing a result, so only it
    // may be called with a null result, while code 7 without one is E_POINTER.
    std::int32_t r = -7;
    ASSERT_EQ(rinex->SetParameter(7, 0, &r), S_OK);
    EXPECT_EQ(r, 0);
    r = -7;
    ASSERT_EQ(rinex->SetParameter(1000, 15, &r), S_OK);
    EXPECT_EQ(r, 0) << "the signal mask is no parameter of IRinexFormat";
    r = -7;
    ASSERT_EQ(rinex->SetParameter(2000, 0, &r), S_OK);
    EXPECT_EQ(r, -7) << "code 2000 leaves the result unwritten";
    EXPECT_EQ(rinex->SetParameter(2000, 0, nullptr), S_OK) << "so it needs no result argument";
    EXPECT_EQ(rinex->SetParameter(7, 0, nullptr), E_POINTER);
}

TEST_F(InterfaceTest, DecodeNmeaGPGGALeavesRecordAndResultUntouched)
{
    tag_ServerNmeaGPGGA gga;
    // Filled with 0x5A and copied, so the memcmp after the call catches any byte written to the
    // record. r is seeded the same way. Even a complete GGA sentence leaves both untouched.
    std::memset(&gga, 0x5A, sizeof gga);
    const tag_ServerNmeaGPGGA before = gga;
    const char sentence[] = "$GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,*76\r\n";
    std::uint32_t r = 0xC0FFEEu;
    ASSERT_EQ(decode->DecodeNmeaGPGGA(reinterpret_cast<const std::uint8_t*>(sentence),
                                      static_cast<std::uint16_t>(sizeof sentence - 1), &gga, &r),
              S_OK);
    EXPECT_EQ(r, 0xC0FFEEu);
    EXPECT_EQ(std::memcmp(&gga, &before, sizeof gga), 0);
}

TEST_F(InterfaceTest, MissingArgumentsAreReportedNotFollowed)
{
    // Without a result argument there is nothing to report into: the status says so (E_POINTER). A
    // missing input or record with a result argument is a plain rejection (S_OK, result 0). The
    // message is a valid range message, so only the missing argument can refuse it.
    const std::vector<std::uint8_t> range = rangetest::Message{}.bytes();
    const auto length = static_cast<std::uint16_t>(range.size());
    auto epoch = std::make_unique<tag_VormEpoch>();
    std::memset(epoch.get(), 0, sizeof *epoch);
    epoch->wMsgID = 140;
    auto file = std::make_unique<tagOBSFILE>();
    std::memset(file.get(), 0, sizeof *file);

    constexpr long long kUnwritten = -7;
    struct Case {
        const char* what;
        std::function<HRESULT(long long&)> call;  // writes the method's result, kUnwritten if none
        HRESULT status;
        long long result;
    };
    // Each lambda copies the method's result into out, or leaves kUnwritten when no result
    // argument is passed. For example, GetBinary without a buffer returns E_POINTER and keeps its
    // seeded 9, while the range decoder without an epoch returns S_OK and writes 0.
    const Case cases[] = {
        {"DecodeNovatelRange without result",
         [&](long long&) { return decode->DecodeNovatelRange(range.data(), length, epoch.get(), nullptr); },
         E_POINTER, kUnwritten},
        {"DecodeNovatelRange without epoch",
         [&](long long& out) {
             // Seeded with 9, so reading 0 afterwards proves the decoder wrote its rejection.
             std::int16_t r = 9;
             const HRESULT hr = decode->DecodeNovatelRange(range.data(), length, nullptr, &r);
             out = r;
             return hr;
         },
         S_OK, 0},
        {"DecodeNovatelRange without input",
         [&](long long& out) {
             std::int16_t r = 9;
             // A null input with a nonzero length is rejected without being read.
             const HRESULT hr = decode->DecodeNovatelRange(nullptr, 100, epoch.get(), &r);
             out = r;
             return hr;
         },
         S_OK, 0},
        {"ReadOneEpoch without result", [&](long long&) { return obs->ReadOneEpoch(file.get(), epoch.get(), nullptr); },
         E_POINTER, kUnwritten},
        {"GetParameter without result", [&](long long&) { return decode->GetParameter(0, nullptr); }, E_POINTER,
         kUnwritten},
        {"SetParameter without result", [&](long long&) { return decode->SetParameter(3, 60, nullptr); }, E_POINTER,
         kUnwritten},
        {"GetBinary without buffer",
         [&](long long& out) {
             std::int16_t r = 9;
             const HRESULT hr = decode->GetBinary(nullptr, &r);
             out = r;
             return hr;
         },
         E_POINTER, 9},
        {"ClearVormEpoch without record", [&](long long&) { return decode->ClearVormEpoch(nullptr); }, E_POINTER,
         kUnwritten},
        // With its result argument the same call answers normally.
        {"GetParameter with result",
         [&](long long& out) {
             std::uint32_t v = 1;
             const HRESULT hr = decode->GetParameter(1, &v);
             out = v;
             return hr;
         },
         S_OK, 0},
    };
    for (const Case& c : cases) {
        // Seeded with kUnwritten, so a case that writes nothing must list kUnwritten as its
        // expected result.
        long long result = kUnwritten;
        EXPECT_EQ(c.call(result), c.status) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
    }
}

TEST_F(InterfaceTest, DispatchSlotsNameTheMethodsInTableOrder)
{
    // Seeded with 9, so the 0 read back proves GetTypeInfoCount wrote it.
    KetrovaUInt count = 9;
    ASSERT_EQ(decode->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u) << "no type information is offered at run time";

    struct NameCase {
        IDispatch* itf;
        const char16_t* name;
        DISPID id;
    };
    // A DISPID is the 1-based position of a method in its own interface's list, and the lookup
    // ignores case: "getparameter" finds 10, the tenth IReceiverDecode method.
    const NameCase names[] = {
        {decode.get(), u"DecodeNovatelRange", 1},  {decode.get(), u"getparameter", 10},
        {decode.get(), u"DecodeNovatelGalileoEphemeris", 13}, {rinex.get(), u"SetParameter", 4},
        {rinex.get(), u"WriteBufferInRinexFormatV2", 2}, {obs.get(), u"Advise", 1},
        {obs.get(), u"AddOneNavFile", 7}, {obs.get(), u"ReadOneEpoch", 4},
    };
    for (const NameCase& n : names) {
        std::u16string name(n.name);
        // The UTF-16 name is passed as the single-entry name array that GetIDsOfNames takes. It is
        // resolved with locale 0 into id.
        LPOLESTR list[] = {reinterpret_cast<LPOLESTR>(name.data())};
        DISPID id = 0;
        ASSERT_EQ(n.itf->GetIDsOfNames(IID_NULL, list, 1, 0, &id), S_OK);
        EXPECT_EQ(id, n.id);
    }
    // "Decode" is only the start of several method names, so the exact lookup fails with
    // DISP_E_UNKNOWNNAME and sets id to -1.
    std::u16string unknown(u"Decode");
    LPOLESTR list[] = {reinterpret_cast<LPOLESTR>(unknown.data())};
    DISPID id = 0;
    EXPECT_EQ(decode->GetIDsOfNames(IID_NULL, list, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, -1);
}

// ---- slot order --------------------------------------------------------------------------------
// The interface table is read directly, the way a caller built by another compiler would use it.
namespace {
// The first pointer-sized word of an interface object is its table address, and the function reads
// entry index from it. The caller must pick an Fn whose signature matches that slot and pass the
// object as its first argument.
template <class Fn>
Fn slot(void* itf, int index)
{
    void** table = *static_cast<void***>(itf);
    return reinterpret_cast<Fn>(table[index]);
}

#if defined(__x86_64__) || defined(__i386__)
// Itanium C++ ABI: a pointer to a virtual member holds 1 + the byte offset of its table entry.
template <class M>
std::ptrdiff_t declaredSlot(M member)
{
    // Under this ABI a member-function pointer is two words, the table-entry value followed by the
    // this adjustment. The static_assert stops the copy if the sizes differ.
    struct Rep {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    };
    static_assert(sizeof(M) == sizeof(Rep));
    Rep rep;
    std::memcpy(&rep, &member, sizeof rep);
    // For example, on a 64-bit target slot 7 is stored as 1 + 56 = 57, and (57 - 1) / 8 gives back
    // 7.
    return static_cast<std::ptrdiff_t>((rep.ptr - 1) / sizeof(void*));
}
#endif
}  // namespace

TEST_F(InterfaceTest, InterfaceTablesHoldTheMethodsInTheirFixedSlots)
{
#if defined(__x86_64__) || defined(__i386__)
    // Declaration order of the shared headers: 3 reference-counting + 4 dispatch slots, then the table.
    EXPECT_EQ(declaredSlot(&IUnknown::QueryInterface), 0);
    // IUnknown fills slots 0 to 2 and IDispatch slots 3 to 6, so each interface's own methods
    // start at slot 7.
    EXPECT_EQ(declaredSlot(&IUnknown::Release), 2);
    EXPECT_EQ(declaredSlot(&IDispatch::GetTypeInfoCount), 3);
    EXPECT_EQ(declaredSlot(&IDispatch::Invoke), 6);
    const std::ptrdiff_t decodeSlots[] = {
        declaredSlot(&IReceiverDecode::DecodeNovatelRange), declaredSlot(&IReceiverDecode::GetBinary),
        declaredSlot(&IReceiverDecode::ClearVormEpoch), declaredSlot(&IReceiverDecode::DecodeNovatelGlonassEphemeris),
        declaredSlot(&IReceiverDecode::DecodeNovatelGpsEphemeris), declaredSlot(&IReceiverDecode::CheckSumForHemisphere),
        declaredSlot(&IReceiverDecode::DecodeHemisphereData), declaredSlot(&IReceiverDecode::DecodeNmeaGPGGA),
        declaredSlot(&IReceiverDecode::SetParameter), declaredSlot(&IReceiverDecode::GetParameter),
        declaredSlot(&IReceiverDecode::DecodeCompassEphemeris), declaredSlot(&IReceiverDecode::iScanObsFile),
        declaredSlot(&IReceiverDecode::DecodeNovatelGalileoEphemeris),
    };
    // The 13 IReceiverDecode methods must sit at slots 7 to 19 in the listed order, which is the
    // order the DISPIDs in the previous test count from 1.
    for (std::ptrdiff_t i = 0; i < 13; ++i)
        EXPECT_EQ(decodeSlots[i], 7 + i) << "IReceiverDecode method " << i + 1;
    const std::ptrdiff_t rinexSlots[] = {
        declaredSlot(&IRinexFormat::WriteBufferInRinexGlonassNavFormat),
        declaredSlot(&IRinexFormat::WriteBufferInRinexFormatV2), declaredSlot(&IRinexFormat::WriteBufferInRinexFormatV3),
        declaredSlot(&IRinexFormat::SetParameter),
    };
    for (std::ptrdiff_t i = 0; i < 4; ++i)
        EXPECT_EQ(rinexSlots[i], 7 + i) << "IRinexFormat method " << i + 1;
    const std::ptrdiff_t obsSlots[] = {
        declaredSlot(&IObs::Advise), declaredSlot(&IObs::Unadvise), declaredSlot(&IObs::iScanObsFile),
        declaredSlot(&IObs::ReadOneEpoch), declaredSlot(&IObs::SetParameter), declaredSlot(&IObs::GetParameter),
        declaredSlot(&IObs::AddOneNavFile),
    };
    for (std::ptrdiff_t i = 0; i < 7; ++i)
        EXPECT_EQ(obsSlots[i], 7 + i) << "IObs method " << i + 1;
#endif

    // And the library's tables answer through raw slots as the table orders them.
    using AddRefFn = ULONG(STDMETHODCALLTYPE*)(void*);
    using ReleaseFn = ULONG(STDMETHODCALLTYPE*)(void*);
    // Slot 1 is AddRef, which takes the ComRef's single reference to 2, and slot 2, Release,
    // brings it back to 1.
    EXPECT_EQ(slot<AddRefFn>(decode.get(), 1)(decode.get()), 2u);
    EXPECT_EQ(slot<ReleaseFn>(decode.get(), 2)(decode.get()), 1u);

    using GetBinaryFn = HRESULT(STDMETHODCALLTYPE*)(void*, std::uint8_t*, std::int16_t*);
    std::uint8_t bytes[20] = {};
    std::int16_t length = 0;
    // 7 + 1 is the second own slot, GetBinary, which is expected to fill 20 bytes, report length
    // 20, and end with byte value 19.
    EXPECT_EQ(slot<GetBinaryFn>(decode.get(), 7 + 1)(decode.get(), bytes, &length), S_OK);
    EXPECT_EQ(length, 20);
    EXPECT_EQ(bytes[19], 19);

    using SetParameterFn = HRESULT(STDMETHODCALLTYPE*)(void*, std::uint16_t, std::uint32_t, std::int32_t*);
    std::int32_t r = -7;
    // Written as 6 + DISPID: SetParameter has DISPID 9, so it sits in slot 15, and the handshake
    // pair (3, 60) returns 1.
    EXPECT_EQ(slot<SetParameterFn>(decode.get(), 6 + 9)(decode.get(), 3, 60, &r), S_OK);
    EXPECT_EQ(r, 1);

    using GetParameterFn = HRESULT(STDMETHODCALLTYPE*)(void*, std::uint16_t, std::uint32_t*);
    std::uint32_t version = 0;
    EXPECT_EQ(slot<GetParameterFn>(decode.get(), 6 + 10)(decode.get(), 0, &version), S_OK);
    EXPECT_EQ(version, 4098u);

    using NmeaFn = HRESULT(STDMETHODCALLTYPE*)(void*, const std::uint8_t*, std::uint16_t, tag_ServerNmeaGPGGA*,
                                               std::uint32_t*);
    std::uint32_t untouched = 0xAB;
    // DISPID 8 is DecodeNmeaGPGGA. Even with length 0 and no record it returns S_OK and leaves the
    // result unchanged.
    EXPECT_EQ(slot<NmeaFn>(decode.get(), 6 + 8)(decode.get(), bytes, 0, nullptr, &untouched), S_OK);
    EXPECT_EQ(untouched, 0xABu);

    using ScanFn = HRESULT(STDMETHODCALLTYPE*)(void*, tagOBSFILE*, std::int32_t*);
    r = 0;
    // DISPID 12 is iScanObsFile, reached through slot 18.
    EXPECT_EQ(slot<ScanFn>(decode.get(), 6 + 12)(decode.get(), nullptr, &r), S_OK);
    EXPECT_EQ(r, -5);  // iScanObsFile without a record: no file to open

    r = -7;
    // IRinexFormat's SetParameter has DISPID 4, so it sits in slot 10. Code 7 is refused here just
    // as through the named call.
    EXPECT_EQ(slot<SetParameterFn>(rinex.get(), 6 + 4)(rinex.get(), 7, 0, &r), S_OK);
    EXPECT_EQ(r, 0);

    using AdviseFn = HRESULT(STDMETHODCALLTYPE*)(void*, std::int32_t*);
    std::int32_t cookie = 0;
    // IObs slots count from the same base: Advise is in slot 7, and GetParameter in slot 12
    // answers the version, 4098.
    EXPECT_EQ(slot<AdviseFn>(obs.get(), 6 + 1)(obs.get(), &cookie), S_OK);
    EXPECT_EQ(cookie, 1);
    using ObsGetParameterFn = HRESULT(STDMETHODCALLTYPE*)(void*, std::uint16_t, ObsVariant*);
    ObsVariant v = ObsVariant::fromUInt32(1);
    EXPECT_EQ(slot<ObsGetParameterFn>(obs.get(), 6 + 6)(obs.get(), 0, &v), S_OK);
    EXPECT_EQ(v.ulVal, 4098u);
}
