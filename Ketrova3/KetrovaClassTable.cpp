#include "Ketrova3/KetrovaClassTable.h"

#include <cstring>

#include "Ketrova3/CObs.h"
#include "Ketrova3/CReceiverDecode.h"
#include "Ketrova3/CRinexFormat.h"
#include "Ketrova3/Ketrova3Ids.h"

namespace {
const KetrovaClassInfo kClasses[] = {
    {&CLSID_ReceiverDecode, PROGID_ReceiverDecode, VIPROGID_ReceiverDecode, "ReceiverDecode Class",
     &IID_IReceiverDecode, true, &ComObjectBase::create<CReceiverDecode>},
    {&CLSID_RinexFormat, PROGID_RinexFormat, VIPROGID_RinexFormat, "RinexFormat Class", &IID_IRinexFormat,
     true, &ComObjectBase::create<CRinexFormat>},
    {&CLSID_Obs, PROGID_Obs, VIPROGID_Obs, "Obs Class", &IID_IObs, false, &ComObjectBase::create<CObs>},
};
}  // namespace

std::span<const KetrovaClassInfo> KetrovaClassTable::classes()
{
    return kClasses;
}

const KetrovaClassInfo* KetrovaClassTable::byClsid(REFCLSID clsid)
{
    for (const KetrovaClassInfo& c : kClasses) {
        if (*c.clsid == clsid)
            return &c;
    }
    return nullptr;
}

const KetrovaClassInfo* KetrovaClassTable::byProgId(const char* progId)
{
    if (!progId)
        return nullptr;
    for (const KetrovaClassInfo& c : kClasses) {
        if (std::strcmp(progId, c.progId) == 0 || std::strcmp(progId, c.versionIndependentProgId) == 0)
            return &c;
    }
    return nullptr;
}
