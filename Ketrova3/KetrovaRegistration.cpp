#include "Ketrova3/KetrovaRegistration.h"

#include "Ketrova3/GuidText.h"
#include "Ketrova3/Ketrova3Ids.h"
#include "Ketrova3/KetrovaClassTable.h"

namespace {
constexpr const char* kAppIdName = "Ketrova";
constexpr const char* kAppIdModuleKey = "AppID\\Ketrova.DLL";
}  // namespace

bool KetrovaRegistration::registerServer(RegistryFile& store, const std::string& libraryPath)
{
    const std::string appId = guidToText(APPID_Ketrova);
    bool ok = !libraryPath.empty();

    ok &= store.setValue("AppID\\" + appId, "", kAppIdName);
    ok &= store.setValue(kAppIdModuleKey, "AppID", appId);

    for (const KetrovaClassInfo& c : KetrovaClassTable::classes()) {
        const std::string clsid = guidToText(*c.clsid);
        const std::string classKey = std::string("CLSID\\") + clsid;

        ok &= store.setValue(c.progId, "", c.className);
        ok &= store.setValue(std::string(c.progId) + "\\CLSID", "", clsid);
        ok &= store.setValue(c.versionIndependentProgId, "", c.className);
        ok &= store.setValue(std::string(c.versionIndependentProgId) + "\\CLSID", "", clsid);
        ok &= store.setValue(std::string(c.versionIndependentProgId) + "\\CurVer", "", c.progId);

        ok &= store.setValue(classKey, "", c.className);
        if (c.carriesAppId)
            ok &= store.setValue(classKey, "AppID", appId);
        ok &= store.setValue(classKey + "\\ProgID", "", c.progId);
        ok &= store.setValue(classKey + "\\VersionIndependentProgID", "", c.versionIndependentProgId);
        store.createKey(classKey + "\\Programmable");
        ok &= store.setValue(classKey + "\\InprocServer32", "", libraryPath);
        ok &= store.setValue(classKey + "\\InprocServer32", "ThreadingModel", "Apartment");
    }
    // No type library and no interface entries: the library carries no type library (GetTypeInfo has
    // nothing to give) and its objects are only called in-process on the creating thread, so nothing
    // needs a type-library marshaller.
    return ok;
}

void KetrovaRegistration::unregisterServer(RegistryFile& store)
{
    store.removeTree("AppID\\" + guidToText(APPID_Ketrova));
    store.removeTree(kAppIdModuleKey);
    for (const KetrovaClassInfo& c : KetrovaClassTable::classes()) {
        store.removeTree(c.progId);
        store.removeTree(c.versionIndependentProgId);
        store.removeTree("CLSID\\" + guidToText(*c.clsid));
        // Older builds also registered the interfaces and a type library; their keys go too.
        store.removeTree("Interface\\" + guidToText(*c.iid));
    }
    store.removeTree("TypeLib\\" + guidToText(LIBID_VeldraLib));
}
