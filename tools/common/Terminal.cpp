/*
 * Reports whether standard error is a terminal, through the platform's isatty call.
 */
#include "Terminal.h"

#include <cstdio>
#ifdef _WIN32
#include <io.h>
bool stderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }
#else
#include <unistd.h>
bool stderrIsTerminal() { return isatty(fileno(stderr)) != 0; }
#endif
