#pragma once
// Names that come from the receiver (station names, segment letters, file names) become file names
// only through this: one plain name that cannot leave the folder it is put in.
#include <QString>

namespace SafeFileName {

// Keeps letters, digits and _-#$@+!^%~.; every other character (separators, ':', control
// characters, anything outside ASCII) becomes '_'; leading dots and trailing dots and blanks are
// replaced too, and device names (CON, NUL, COM1 ...) get a '_' in front. Never empty.
QString make(const QString& name);

// folder + "/" + name when the result lies inside the folder (after cleaning), else empty.
QString inside(const QString& folder, const QString& name);

}  // namespace SafeFileName
