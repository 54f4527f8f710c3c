#ifndef _WIN32
#include <unistd.h>

#include "platform/ProcessPrivileges.h"

bool runsAsSystemAdministrator() { return ::geteuid() == 0; }
#endif
