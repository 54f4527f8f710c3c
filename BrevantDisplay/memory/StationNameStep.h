#pragma once
// The station name of the next file when one edit renames several files: the last letter or digit
// advances by one; 9 becomes 0 and carries left, a run of 9s grows by a 1 in front (A99 -> A100);
// a letter goes to the next letter, z and Z wrap to a and A and carry like digits. Characters after
// the last letter or digit stay. The result keeps to 8 characters (the receiver's field).
#include <QString>

namespace StationNameStep {
QString next(const QString& name);
}
