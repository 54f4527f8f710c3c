#include "CProjectConfig.h"

#include "StringTable.h"

const CRuntimeClass CProjectConfig::classCProjectConfig{"CProjectConfig",
                                                        &CMyObjectSet::classCMyObjectSet};

namespace {
struct ProjectItem {
  int kind;
  int image;
  const char* name;
};
// View kinds: messages, tracking, world map, receiver files, RINEX conversion, terminal.
constexpr ProjectItem kItems[] = {
    {12, 0, "Messages"},      {20, 3, "Tracking"},      {21, 5, "World Map"},
    {19, 1, "File Download"}, {13, 2, "Rinex Convert"}, {18, 4, "Terminal"},
};
}  // namespace

CProjectConfig::CProjectConfig() {
  setKind(kKind);
  for (const ProjectItem& item : kItems) {
    auto* o = new CMyObject;
    o->setKind(item.kind);
    o->setImageIndex(item.image);
    o->setName(QString::fromLatin1(item.name));
    o->setParent(this);
    addObject(o);
  }
}

const CRuntimeClass* CProjectConfig::GetRuntimeClass() const { return &classCProjectConfig; }

CProjectConfig::~CProjectConfig() = default;

void CProjectConfig::Serialize(QDataStream& archive, bool storing) {
  CMyObject::Serialize(archive, storing);
  CMyObjectSet::Serialize(archive, storing);
}

QString CProjectConfig::displayName() const { return StringTable::text(126); }
