#include "StringTable.h"

#include <QCoreApplication>

QString StringTable::text(int id) {
  switch (id) {
    case 126: return QCoreApplication::translate("StringTable", "Object Set");
    // A device text that other parts compare: kept as the system gives it, shown translated.
    case 191: return QStringLiteral("Unkown receiver");
    case 57344: return QCoreApplication::translate("StringTable", "Brevant Receiver Utility");
    default: return QString();
  }
}
