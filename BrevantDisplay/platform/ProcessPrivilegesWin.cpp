#ifdef _WIN32
#include "platform/ProcessPrivileges.h"

bool runsAsSystemAdministrator() { return false; }
#endif
