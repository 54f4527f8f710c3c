// The per-user registration store's text form.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Ketrova3/GuidText.h"
#include "Ketrova3/Ketrova3Ids.h"
#include "Ketrova3/RegistryFile.h"

namespace {
// Reads the file as raw bytes, so its line ends are compared exactly as written.
std::string readAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(RegistryFile, SavesAndLoadsKeysValuesAndEmptyKeys)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto file = std::filesystem::path(dir.path().toStdString()) / "sub" / "registry.ini";

    RegistryFile out;
    // Names may not contain '=', as the refusal test shows, so a value holding '=' and spaces
    // round-trips unquoted.
    ASSERT_TRUE(out.setValue("CLSID\\{A}\\InprocServer32", "", "/path with spaces/lib=x.so"));
    ASSERT_TRUE(out.setValue("CLSID\\{A}\\InprocServer32", "ThreadingModel", "Apartment"));
    out.createKey("CLSID\\{A}\\Programmable");
    // "@" names the default value, so this sets the same value that value("CLSID\\{A}") reads back
    // below.
    ASSERT_TRUE(out.setValue("CLSID\\{A}", "@", "Default via @"));
    ASSERT_TRUE(out.save(file));
    // The default value is written as '@=' and each key's values follow its bracketed header, one
    // per line with '\n' ends.
    EXPECT_NE(readAll(file).find("[CLSID\\{A}\\InprocServer32]\n@=/path with spaces/lib=x.so\nThreadingModel=Apartment\n"),
              std::string::npos)
        << readAll(file);

    RegistryFile in;
    ASSERT_TRUE(in.load(file));
    // Three keys: the valueless Programmable key created by createKey survives save and load and
    // is counted.
    EXPECT_EQ(in.keyCount(), 3u);
    EXPECT_EQ(in.value("CLSID\\{A}\\InprocServer32"), "/path with spaces/lib=x.so");
    EXPECT_EQ(in.value("CLSID\\{A}\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(in.value("CLSID\\{A}"), "Default via @");
    EXPECT_TRUE(in.hasKey("CLSID\\{A}\\Programmable"));
    // A key with no values exists but has no default value.
    EXPECT_FALSE(in.value("CLSID\\{A}\\Programmable").has_value());
    EXPECT_FALSE(in.value("CLSID\\{B}").has_value());
}

TEST(RegistryFile, RemoveTreeTakesTheKeyAndItsSubkeysOnly)
{
    RegistryFile r;
    r.setValue("CLSID\\{A}", "", "a");
    r.setValue("CLSID\\{A}\\ProgID", "", "p");
    // CLSID\{A}B shares CLSID\{A}'s text prefix; removeTree matches whole path segments, so this
    // sibling stays, as does the parent CLSID.
    r.setValue("CLSID\\{A}B", "", "not below {A}");
    r.setValue("CLSID", "", "parent");
    r.removeTree("CLSID\\{A}");
    EXPECT_FALSE(r.hasKey("CLSID\\{A}"));
    EXPECT_FALSE(r.hasKey("CLSID\\{A}\\ProgID"));
    EXPECT_TRUE(r.hasKey("CLSID\\{A}B"));
    EXPECT_TRUE(r.hasKey("CLSID"));
}

TEST(RegistryFile, RefusesWhatTheTextFormCannotHold)
{
    RegistryFile r;
    // Each refused input would break the line form: a newline in a value, '=' in a name, ']' in a
    // key, or an empty key.
    EXPECT_FALSE(r.setValue("Key", "", "two\nlines"));
    EXPECT_FALSE(r.setValue("Key", "na=me", "v"));
    EXPECT_FALSE(r.setValue("Ke]y", "", "v"));
    EXPECT_FALSE(r.setValue("", "", "v"));
    // A refused setValue leaves no key behind.
    EXPECT_EQ(r.keyCount(), 0u);
}

TEST(RegistryFile, ToleratesForeignLinesAndMissingFiles)
{
    QTemporaryDir dir;
    const auto file = std::filesystem::path(dir.path().toStdString()) / "registry.ini";
    RegistryFile r;
    EXPECT_TRUE(r.load(file)) << "a missing store is an empty store";
    EXPECT_EQ(r.keyCount(), 0u);
    // The stray line, the comment and the line without '=' are skipped, leaving [K] with its
    // name=value as the only key.
    std::ofstream(file, std::ios::binary) << "stray line\r\n; comment\r\n[K]\r\nname=value\r\nno equals sign\r\n";
    ASSERT_TRUE(r.load(file));
    EXPECT_EQ(r.value("K", "name"), "value") << "CR LF line ends are read too";
    EXPECT_EQ(r.keyCount(), 1u);
    // An empty store removes the file instead of leaving an empty one behind.
    r.removeTree("K");
    ASSERT_TRUE(r.save(file));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(GuidText, IdentifiersRoundTripThroughTheirRegistryText)
{
    // The text form is upper-case hex in braces, in the usual 8-4-4-4-12 grouping.
    EXPECT_EQ(guidToText(CLSID_ReceiverDecode), "{B22A442B-6914-4823-ABCC-7220E18941FE}");
    for (const GUID* g : {&CLSID_ReceiverDecode, &CLSID_RinexFormat, &CLSID_Obs, &IID_IReceiverDecode, &IID_IRinexFormat,
                          &IID_IObs, &APPID_Ketrova, &LIBID_VeldraLib}) {
        const auto back = guidFromText(guidToText(*g));
        ASSERT_TRUE(back.has_value());
        EXPECT_TRUE(*back == *g);
    }
    // Lower-case hex is accepted on input; missing braces, a non-hex digit or a wrong separator
    // are refused.
    EXPECT_TRUE(guidFromText("{b22a442b-6914-4823-abcc-7220e18941fe}").has_value());
    EXPECT_FALSE(guidFromText("B22A442B-6914-4823-ABCC-7220E18941FE").has_value());
    EXPECT_FALSE(guidFromText("{B22A442B-6914-4823-ABCC-7220E18941FG}").has_value());
    EXPECT_FALSE(guidFromText("{B22A442B+6914-4823-ABCC-7220E18941FE}").has_value());
}

TEST(GuidText, AllLibraryIdentifiersAreDistinct)
{
    const GUID* ids[] = {&CLSID_ReceiverDecode, &CLSID_RinexFormat, &CLSID_Obs, &IID_IReceiverDecode,
                         &IID_IRinexFormat, &IID_IObs, &APPID_Ketrova, &LIBID_VeldraLib};
    // Compares each pair of the eight identifiers once, so any two with the same value fail with
    // both indices.
    for (std::size_t i = 0; i < std::size(ids); ++i)
        for (std::size_t j = i + 1; j < std::size(ids); ++j)
            EXPECT_FALSE(*ids[i] == *ids[j]) << i << " " << j;
}
