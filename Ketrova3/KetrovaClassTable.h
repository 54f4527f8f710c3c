#pragma once
// The library's creatable classes with their identifiers and registration names, and creation by
// class identifier or ProgID.

#include <cstddef>
#include <span>

#include "Ketrova3/KetrovaCom.h"

struct KetrovaClassInfo {
    const CLSID* clsid;
    const char* progId;
    const char* versionIndependentProgId;
    const char* className;     // registration text, e.g. "ReceiverDecode Class"
    const IID* iid;
    bool carriesAppId;         // whether the class key gets the AppID value
    HRESULT (*create)(IUnknown* outer, REFIID riid, void** ppv);
};

class KetrovaClassTable {
public:
    static std::span<const KetrovaClassInfo> classes();
    static const KetrovaClassInfo* byClsid(REFCLSID clsid);
    // Versioned or version-independent ProgID.
    static const KetrovaClassInfo* byProgId(const char* progId);
};
