// DllRegisterServer / DllUnregisterServer of the loaded library against a per-user store in a
// temporary configuration folder.

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "Ketrova3/GuidText.h"
#include "Ketrova3/RegistryFile.h"
#include "KetrovaFixture.h"

namespace {

// Points one environment variable (XDG_CONFIG_HOME, HOME, APPDATA) somewhere else for one test and restores it after.
class ScopedEnv {
public:
    // Records whether the variable was set at all, not just its bytes, since unset and empty
    // differ; an empty optional unsets it for the scope.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        m_had = qEnvironmentVariableIsSet(name);
        m_old = qgetenv(name);
        if (value)
            qputenv(name, QByteArray::fromStdString(*value));
        else
            qunsetenv(name);
    }
    // Puts back the saved state, so a test that unset HOME does not leave it unset or empty for
    // later tests.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had = false;
    QByteArray m_old;
};

// Each test gets its own temporary folder as the user configuration root, so registration writes
// its store there instead of under the real user's folders.
class RegistrationTest : public KetrovaFixture {
protected:
    void SetUp() override
    {
        // The base check that the library was bound; a fatal failure there makes gtest skip the
        // test body.
        KetrovaFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
#ifdef _WIN32
        m_env.emplace("APPDATA", m_dir.path().toStdString());
#else
        m_env.emplace("XDG_CONFIG_HOME", m_dir.path().toStdString());
#endif
        // The store the library is expected to write: <config root>/Ketrova3/registry.ini, under
        // APPDATA on Windows and XDG_CONFIG_HOME elsewhere.
        m_store = std::filesystem::path(m_dir.path().toStdString()) / "Ketrova3" / "registry.ini";
    }
    void TearDown() override
    {
        // Restores the environment before the base teardown's unload check, so later tests see the
        // usual user folders again.
        m_env.reset();
        KetrovaFixture::TearDown();
    }
    RegistryFile loadStore() const
    {
        RegistryFile f;
        // EXPECT, not ASSERT, because ASSERT cannot be used in a function that returns a value; a
        // failed load is recorded and the test goes on with f.
        EXPECT_TRUE(f.load(m_store));
        return f;
    }

    QTemporaryDir m_dir;
    std::optional<ScopedEnv> m_env;
    std::filesystem::path m_store;
};

// One row per registered class; appId says whether the class key must carry an AppID value, which
// only the Obs row must not.
struct Registered {
    const CLSID* clsid;
    const IID* iid;
    const char* progId;
    const char* viProgId;
    const char* className;
    bool appId;
};
const Registered kRegistered[] = {
    {&CLSID_ReceiverDecode, &IID_IReceiverDecode, "Veldra.ReceiverDecode.1", "Veldra.ReceiverDecode",
     "ReceiverDecode Class", true},
    {&CLSID_RinexFormat, &IID_IRinexFormat, "Veldra.RinexFormat.1", "Veldra.RinexFormat", "RinexFormat Class", true},
    {&CLSID_Obs, &IID_IObs, "Veldra.Obs.1", "Veldra.Obs", "Obs Class", false},
};

}  // namespace

TEST_F(RegistrationTest, RegisterWritesEveryEntryAProgramNeedsToFindTheLibrary)
{
    ASSERT_EQ(lib().registerServer(), S_OK);
    ASSERT_TRUE(std::filesystem::exists(m_store)) << m_store;
    const RegistryFile store = loadStore();
    const std::string appId = guidToText(APPID_Ketrova);
    const std::string libId = guidToText(LIBID_VeldraLib);
    // InprocServer32 is expected to hold the canonical path, so lib().path is resolved the same
    // way before the text comparison.
    const std::string libraryPath = std::filesystem::canonical(lib().path).string();

    // The AppID key's default value names the application, and the Ketrova.DLL key points back to
    // that AppID through its named value.
    EXPECT_EQ(store.value("AppID\\" + appId), "Ketrova");
    EXPECT_EQ(store.value("AppID\\Ketrova.DLL", "AppID"), appId);

    // For each class: both ProgIDs with their CLSID and CurVer links, the CLSID key with its
    // subkeys and threading model, and no trace of a type library.
    for (const Registered& r : kRegistered) {
        const std::string clsid = guidToText(*r.clsid);
        const std::string key = "CLSID\\" + clsid;
        SCOPED_TRACE(r.className);
        EXPECT_EQ(store.value(r.progId), r.className);
        EXPECT_EQ(store.value(std::string(r.progId) + "\\CLSID"), clsid);
        EXPECT_EQ(store.value(r.viProgId), r.className);
        EXPECT_EQ(store.value(std::string(r.viProgId) + "\\CLSID"), clsid);
        EXPECT_EQ(store.value(std::string(r.viProgId) + "\\CurVer"), r.progId);

        EXPECT_EQ(store.value(key), r.className);
        EXPECT_EQ(store.value(key + "\\ProgID"), r.progId);
        EXPECT_EQ(store.value(key + "\\VersionIndependentProgID"), r.viProgId);
        EXPECT_TRUE(store.hasKey(key + "\\Programmable"));
        EXPECT_EQ(store.value(key + "\\InprocServer32"), libraryPath);
        EXPECT_EQ(store.value(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
        if (r.appId) {
            EXPECT_EQ(store.value(key, "AppID"), appId);
        } else {
            EXPECT_FALSE(store.value(key, "AppID").has_value());
        }
        // The library has no type library: nothing may point a caller at one.
        EXPECT_FALSE(store.hasKey(key + "\\TypeLib"));
        EXPECT_FALSE(store.hasKey("Interface\\" + guidToText(*r.iid)));
    }
    EXPECT_FALSE(store.hasKey("TypeLib\\" + libId));
    EXPECT_FALSE(store.hasKey("TypeLib\\" + libId + "\\1.0"));

    // The path found through the store opens the same library again.
    LibraryLoader again;
    // A second loader on the stored path checks that the entry is usable to open the library, not
    // just equal in text.
    EXPECT_TRUE(again.open(*store.value("CLSID\\" + guidToText(CLSID_ReceiverDecode) + "\\InprocServer32")))
        << again.lastError();
}

TEST_F(RegistrationTest, RegisterTwiceThenUnregisterKeepsOtherEntries)
{
    // Another component's entries in the same store survive both operations.
    {
        // Seeds the store before the library touches it, with one foreign CLSID key and one
        // foreign ProgID.
        RegistryFile other;
        ASSERT_TRUE(other.setValue("CLSID\\{00000000-1111-2222-3333-444444444444}\\InprocServer32", "",
                                   "/opt/other/libother.so"));
        ASSERT_TRUE(other.setValue("Other.Thing.1", "", "Other Thing"));
        ASSERT_TRUE(other.save(m_store));
    }
    ASSERT_EQ(lib().registerServer(), S_OK);
    // Comparing the whole store's key count catches any entry that a second registration would
    // duplicate or add.
    const std::size_t keysOnce = loadStore().keyCount();
    ASSERT_EQ(lib().registerServer(), S_OK);
    EXPECT_EQ(loadStore().keyCount(), keysOnce) << "registering again adds nothing";

    ASSERT_EQ(lib().unregisterServer(), S_OK);
    const RegistryFile after = loadStore();
    // Only the two seeded keys may remain: every key the library wrote, including the class keys
    // themselves, is gone.
    EXPECT_EQ(after.keyCount(), 2u);
    EXPECT_EQ(after.value("CLSID\\{00000000-1111-2222-3333-444444444444}\\InprocServer32"), "/opt/other/libother.so");
    EXPECT_EQ(after.value("Other.Thing.1"), "Other Thing");
    for (const Registered& r : kRegistered) {
        EXPECT_FALSE(after.hasKey("CLSID\\" + guidToText(*r.clsid)));
        EXPECT_FALSE(after.hasKey(r.progId));
        EXPECT_FALSE(after.hasKey(r.viProgId));
    }
}

TEST_F(RegistrationTest, UnregisterRemovesTheTypeLibraryEntriesOfAnOlderRegistration)
{
    // What an older build wrote besides today's entries: TypeLib under each class, the interfaces with
    // the type-library marshaller, and the type library itself.
    ASSERT_EQ(lib().registerServer(), S_OK);
    {
        // Starts from a real registration and adds the older entries on top, so unregister has to
        // remove both sets.
        RegistryFile older = loadStore();
        const std::string libId = guidToText(LIBID_VeldraLib);
        for (const Registered& r : kRegistered) {
            const std::string itf = "Interface\\" + guidToText(*r.iid);
            ASSERT_TRUE(older.setValue("CLSID\\" + guidToText(*r.clsid) + "\\TypeLib", "", libId));
            ASSERT_TRUE(older.setValue(itf, "", "IThing"));
            ASSERT_TRUE(older.setValue(itf + "\\ProxyStubClsid32", "", "{00020424-0000-0000-C000-000000000046}"));
            ASSERT_TRUE(older.setValue(itf + "\\TypeLib", "", libId));
        }
        const std::string libKey = "TypeLib\\" + libId + "\\1.0";
        ASSERT_TRUE(older.setValue(libKey, "", "Ketrova 1.0 Type Library"));
        ASSERT_TRUE(older.setValue(libKey + "\\0\\win64", "", "/opt/melvane/bin/libKetrova3.so"));
        ASSERT_TRUE(older.setValue(libKey + "\\FLAGS", "", "0"));
        ASSERT_TRUE(older.setValue("Other.Thing.1", "", "Other Thing"));
        ASSERT_TRUE(older.save(m_store));
    }
    ASSERT_EQ(lib().unregisterServer(), S_OK);
    const RegistryFile after = loadStore();
    // Of everything written, Other.Thing.1 alone survives: the removal also covers the class
    // TypeLib subkeys, the Interface keys of the library's interface IDs and the TypeLib tree.
    EXPECT_EQ(after.keyCount(), 1u) << "only the other component's key is left";
    EXPECT_EQ(after.value("Other.Thing.1"), "Other Thing");
}

TEST_F(RegistrationTest, UnregisterOfTheOnlyEntriesRemovesTheStoreAndIsRepeatable)
{
    ASSERT_EQ(lib().registerServer(), S_OK);
    ASSERT_EQ(lib().unregisterServer(), S_OK);
    // Removing the last keys removes the store file itself rather than leaving an empty one.
    EXPECT_FALSE(std::filesystem::exists(m_store));
    // A second unregister with no store at all still returns S_OK.
    EXPECT_EQ(lib().unregisterServer(), S_OK) << "nothing registered is no failure";
}

TEST_F(RegistrationTest, FallsBackToHomeAndFailsWithoutAnyUserFolder)
{
#ifdef _WIN32
    GTEST_SKIP() << "the Windows store lives under APPDATA only";
#endif
    {
        // With XDG_CONFIG_HOME unset the store moves to $HOME/.config; these ScopedEnvs nest
        // inside the fixture's and are undone first, at the block's end.
        ScopedEnv noXdg("XDG_CONFIG_HOME", std::nullopt);
        ScopedEnv home("HOME", m_dir.path().toStdString());
        ASSERT_EQ(lib().registerServer(), S_OK);
        const auto store = std::filesystem::path(m_dir.path().toStdString()) / ".config" / "Ketrova3" / "registry.ini";
        EXPECT_TRUE(std::filesystem::exists(store));
        EXPECT_EQ(lib().unregisterServer(), S_OK);
        EXPECT_FALSE(std::filesystem::exists(store));
    }
    {
        ScopedEnv noXdg("XDG_CONFIG_HOME", std::nullopt);
        ScopedEnv noHome("HOME", std::nullopt);
        // With neither variable set there is no folder for the store, and both calls return
        // SELFREG_E_CLASS.
        EXPECT_EQ(lib().registerServer(), SELFREG_E_CLASS);
        EXPECT_EQ(lib().unregisterServer(), SELFREG_E_CLASS);
    }
}

TEST_F(RegistrationTest, AnUnwritableStoreIsReportedNotIgnored)
{
    // The store's folder is taken by a plain file, so the store cannot be created.
    std::filesystem::create_directories(m_store.parent_path().parent_path());
    // A plain file takes the Ketrova3 folder's name; create_directories made only its parent, so
    // the store's folder cannot be created.
    std::ofstream(m_store.parent_path()) << "not a folder";
    // The failure reaches the caller as SELFREG_E_CLASS, the same code as a missing user folder.
    EXPECT_EQ(lib().registerServer(), SELFREG_E_CLASS);
}
