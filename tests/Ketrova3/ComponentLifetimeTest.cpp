// Creation, identity, reference counting, aggregation and unload accounting of the library's classes,
// all through the entry points of the loaded library.

#include <atomic>
#include <string>

#include "KetrovaFixture.h"

namespace {

// One row per creatable class: the name used for the test instance, its class and interface
// identifiers, and the two names that clsidFromProgId must map back to that class identifier.
struct ClassCase {
    const char* name;
    const CLSID* clsid;
    const IID* iid;
    const char* progId;
    const char* versionIndependentProgId;
};

// This table drives both the parameterised suite and the cross-check in the identity test, where
// each class must refuse the interface identifiers of every other row, so a row added here extends
// both.
const ClassCase kClasses[] = {
    {"ReceiverDecode", &CLSID_ReceiverDecode, &IID_IReceiverDecode, "Veldra.ReceiverDecode.1",
     "Veldra.ReceiverDecode"},
    {"RinexFormat", &CLSID_RinexFormat, &IID_IRinexFormat, "Veldra.RinexFormat.1", "Veldra.RinexFormat"},
    {"Obs", &CLSID_Obs, &IID_IObs, "Veldra.Obs.1", "Veldra.Obs"},
};

class ClassTest : public KetrovaFixture, public ::testing::WithParamInterface<ClassCase> {};

// An outer object that aggregates one of the library's objects and counts its own references.
class OuterObject final : public IUnknown {
public:
    // Answers IUnknown itself, counting the reference on its own counter, and forwards every other
    // identifier to the inner object. Before inner is set, that is E_NOINTERFACE. The aggregation
    // test relies on this: asking an inner interface for IUnknown must come back here.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        return inner ? inner->QueryInterface(riid, ppv) : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Release only decrements. The object lives on the test's stack, so reaching zero frees
    // nothing, and the tests read refs to see whether references handed out by the inner object
    // land on the outer.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }

    IUnknown* inner = nullptr;
    // Starts at 1 for the test's own reference, so the expected counts in the aggregation test are
    // 1 plus the references handed out.
    std::atomic<ULONG> refs{1};
};

}  // namespace

TEST_P(ClassTest, CreatedByClassIdentifierAnswersItsInterfacesWithOneIdentity)
{
    const ClassCase& c = GetParam();
    ComRef<IDispatch> itf;
    ASSERT_EQ(lib().create(*c.clsid, *c.iid, itf.out()), S_OK);
    ASSERT_TRUE(itf);

    ComRef<IUnknown> unk1, unk2;
    ComRef<IDispatch> disp;
    ASSERT_EQ(itf->QueryInterface(IID_IUnknown, unk1.out()), S_OK);
    ASSERT_EQ(itf->QueryInterface(IID_IDispatch, disp.out()), S_OK);
    ASSERT_EQ(disp->QueryInterface(IID_IUnknown, unk2.out()), S_OK);
    EXPECT_EQ(unk1.get(), unk2.get()) << "one object, one IUnknown";
    // The object was created as the class's own interface, which derives from IDispatch, so asking
    // for IDispatch must return the very same pointer.
    EXPECT_EQ(static_cast<void*>(disp.get()), static_cast<void*>(itf.get())) << "dual interface";

    // The other classes' interfaces are refused and the out pointer is cleared.
    for (const ClassCase& other : kClasses) {
        if (other.clsid == c.clsid)
            continue;
        // Seeded with a non-null value so the next check proves that the refusal clears the out
        // pointer instead of leaving it as it was.
        void* p = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(itf->QueryInterface(*other.iid, &p), E_NOINTERFACE) << other.name;
        EXPECT_EQ(p, nullptr);
    }
    EXPECT_EQ(itf->QueryInterface(IID_IClassFactory, unk2.out()), E_NOINTERFACE);
    // A null out pointer is refused with E_POINTER instead of being written through.
    EXPECT_EQ(itf->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST_P(ClassTest, CreatedByEitherProgIdAsTheSameClass)
{
    const ClassCase& c = GetParam();
    // Both the versioned and the version-independent name must resolve to the same class
    // identifier and must create an object that answers the class's interface.
    for (const char* progId : {c.progId, c.versionIndependentProgId}) {
        CLSID clsid{};
        ASSERT_EQ(lib().clsidFromProgId(progId, &clsid), S_OK) << progId;
        EXPECT_TRUE(clsid == *c.clsid) << progId;

        ComRef<IUnknown> viaClsid;
        ASSERT_EQ(lib().create(clsid, *c.iid, viaClsid.out()), S_OK);
        ComRef<IUnknown> viaProgId;
        ASSERT_EQ(lib().createByProgId(progId, nullptr, *c.iid, viaProgId.out()), S_OK) << progId;
        ASSERT_TRUE(viaProgId);
        ComRef<IUnknown> probe;
        EXPECT_EQ(viaProgId->QueryInterface(*c.iid, probe.out()), S_OK);
    }
}

TEST_P(ClassTest, ReferenceCountsAndDestructionAtZero)
{
    const ClassCase& c = GetParam();
    IUnknown* itf = nullptr;
    // A raw pointer instead of ComRef, so the test owns exactly one reference and can follow every
    // count: 1 after creation, up to 3, and back down to 0.
    ASSERT_EQ(lib().create(*c.clsid, *c.iid, reinterpret_cast<void**>(&itf)), S_OK);
    EXPECT_EQ(lib().canUnloadNow(), S_FALSE) << "a live object keeps the library";
    EXPECT_EQ(itf->AddRef(), 2u);
    EXPECT_EQ(itf->AddRef(), 3u);
    EXPECT_EQ(itf->Release(), 2u);

    IUnknown* unk = nullptr;
    ASSERT_EQ(itf->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unk)), S_OK);
    // The QueryInterface raised the count from 2 to 3, so this Release returning 2 shows that
    // IUnknown and the interface share one counter.
    EXPECT_EQ(unk->Release(), 2u) << "the interface and IUnknown share one count";
    EXPECT_EQ(itf->Release(), 1u);
    EXPECT_EQ(lib().canUnloadNow(), S_FALSE);
    EXPECT_EQ(itf->Release(), 0u);
    // The count reached 0, and from then on canUnloadNow reports S_OK, which shows the object was
    // destroyed and dropped from the library's object count.
    EXPECT_EQ(lib().canUnloadNow(), S_OK) << "the object is gone at count 0";
}

TEST_P(ClassTest, AggregatedObjectDelegatesToItsOuterObject)
{
    const ClassCase& c = GetParam();
    OuterObject outer;
    void* p = reinterpret_cast<void*>(0x1);
    // Passing an outer object while asking for anything but IUnknown must fail with
    // CLASS_E_NOAGGREGATION and clear the out pointer.
    EXPECT_EQ(lib().create(*c.clsid, *c.iid, &p, &outer), CLASS_E_NOAGGREGATION)
        << "an aggregated object answers IUnknown only at creation";
    EXPECT_EQ(p, nullptr);

    // Asking for IUnknown returns the inner object's own non-delegating IUnknown. It is the only
    // pointer whose AddRef and Release reach the inner count instead of the outer's.
    ASSERT_EQ(lib().create(*c.clsid, IID_IUnknown, reinterpret_cast<void**>(&outer.inner), &outer), S_OK);
    ASSERT_NE(outer.inner, nullptr);
    EXPECT_EQ(outer.refs.load(), 1u) << "creating the inner object leaves the outer count alone";

    IUnknown* itf = nullptr;
    // The interface is handed out by the inner object, but its reference lands on the outer
    // object, so refs goes from 1 to 2.
    ASSERT_EQ(outer.inner->QueryInterface(*c.iid, reinterpret_cast<void**>(&itf)), S_OK);
    EXPECT_EQ(outer.refs.load(), 2u) << "the interface's reference counts on the outer object";
    IUnknown* viaItf = nullptr;
    ASSERT_EQ(itf->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaItf)), S_OK);
    EXPECT_EQ(viaItf, &outer) << "the interface's IUnknown is the outer object";
    // The QueryInterface above was delegated to the outer object, raising refs to 3. Both Releases
    // also go to the outer object: 3 to 2, then 2 to 1.
    EXPECT_EQ(itf->Release(), 2u);
    EXPECT_EQ(viaItf->Release(), 1u);

    EXPECT_EQ(lib().canUnloadNow(), S_FALSE);
    // Releasing the non-delegating IUnknown destroys the inner object, because its count reaches 0
    // apart from outer.refs. Clearing inner afterwards stops OuterObject::QueryInterface from
    // forwarding to the destroyed object.
    EXPECT_EQ(outer.inner->Release(), 0u);
    outer.inner = nullptr;
}

// Each instance is named after ClassCase::name, for example AllClasses/ClassTest.Obs.
INSTANTIATE_TEST_SUITE_P(AllClasses, ClassTest, ::testing::ValuesIn(kClasses),
                         [](const auto& info) { return std::string(info.param.name); });

using ClassObjectTest = KetrovaFixture;

TEST_F(ClassObjectTest, UnknownIdentifiersAndNamesFailCleanly)
{
    const CLSID unknownClass = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    void* p = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(lib().getClassObject(unknownClass, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(p, nullptr);
    // An interface identifier passed where a class identifier is expected must not match any
    // class.
    EXPECT_EQ(lib().getClassObject(IID_IReceiverDecode, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE)
        << "an interface identifier is no class identifier";
    EXPECT_EQ(lib().getClassObject(CLSID_Obs, IID_IClassFactory, nullptr), E_POINTER);

    p = reinterpret_cast<void*>(0x1);
    // The class object answers IClassFactory, not the instance interface IObs.
    EXPECT_EQ(lib().getClassObject(CLSID_Obs, IID_IObs, &p), E_NOINTERFACE) << "the class object is no instance";
    EXPECT_EQ(p, nullptr);

    p = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(lib().create(CLSID_ReceiverDecode, IID_IRinexFormat, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(lib().canUnloadNow(), S_OK) << "a refused creation leaves no object behind";

    CLSID clsid{};
    // Each name differs from a registered one only by version suffix, letter case, emptiness or a
    // trailing space. Lookup is exact, so every one is unknown, and createByProgId fails the same
    // way and clears its out pointer.
    for (const char* bad : {"Veldra.ReceiverDecode.2", "veldra.obs", "", "Veldra.RinexFormat.1 "}) {
        EXPECT_EQ(lib().clsidFromProgId(bad, &clsid), CLASS_E_CLASSNOTAVAILABLE) << '"' << bad << '"';
        p = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(lib().createByProgId(bad, nullptr, IID_IUnknown, &p), CLASS_E_CLASSNOTAVAILABLE);
        EXPECT_EQ(p, nullptr);
    }
    EXPECT_EQ(lib().clsidFromProgId(nullptr, &clsid), E_POINTER);
}

TEST_F(ClassObjectTest, ClassObjectsAndServerLocksKeepTheLibraryLoaded)
{
    IClassFactory* factory = nullptr;
    ASSERT_EQ(lib().getClassObject(CLSID_RinexFormat, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    EXPECT_EQ(lib().canUnloadNow(), S_FALSE) << "a held class object keeps the library";

    IUnknown* unk = nullptr;
    ASSERT_EQ(factory->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unk)), S_OK);
    // Release returns 1 because the factory pointer still holds its reference after the IUnknown
    // one is dropped.
    EXPECT_EQ(unk->Release(), 1u);

    // LockServer(1) raises a lock count kept apart from the factory's references, so after the
    // factory's last Release the library still cannot unload.
    EXPECT_EQ(factory->LockServer(1), S_OK);
    EXPECT_EQ(factory->Release(), 0u);
    EXPECT_EQ(lib().canUnloadNow(), S_FALSE) << "the server lock outlives the class object";

    ASSERT_EQ(lib().getClassObject(CLSID_Obs, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    EXPECT_EQ(factory->LockServer(0), S_OK);
    EXPECT_EQ(factory->LockServer(0), E_UNEXPECTED) << "an unlock without a lock is refused";
    EXPECT_EQ(factory->Release(), 0u);
    // Only because canUnloadNow returns S_OK is it shown that the refused unlock left the lock
    // count at zero instead of below it.
    EXPECT_EQ(lib().canUnloadNow(), S_OK) << "the unbalanced unlock did not drive the count below zero";
}

TEST_F(ClassObjectTest, ManyObjectsOfAllClassesAreCountedUntilTheLast)
{
    // Thirty objects cycling through the three classes (i % 3), ten of each. Every Release returns
    // 0 because each object holds only its creation reference, and canUnloadNow stays S_FALSE
    // until the thirtieth is gone.
    IUnknown* objects[30] = {};
    for (int i = 0; i < 30; ++i) {
        const ClassCase& c = kClasses[i % 3];
        ASSERT_EQ(lib().create(*c.clsid, *c.iid, reinterpret_cast<void**>(&objects[i])), S_OK);
    }
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(lib().canUnloadNow(), S_FALSE) << i;
        EXPECT_EQ(objects[i]->Release(), 0u);
    }
    EXPECT_EQ(lib().canUnloadNow(), S_OK);
}
