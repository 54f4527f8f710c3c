#include "StringTable.h"

#include <QCoreApplication>

QString StringTable::text(int id) {
  switch (id) {
    case 126: return QCoreApplication::translate("StringTable", "Object Set");
    case 191: return QCoreApplication::translate("StringTable", "Unkown receiver");
    case 57344: return QCoreApplication::translate("StringTable", "Brevant Receiver Utility");
    default: return QString();
  }
}
