#include "CMyObjectSet.h"

#include "StringTable.h"
#include "core/ApplicationState.h"

const CRuntimeClass CMyObjectSet::classCMyObjectSet{"CMyObjectSet", &CMyObject::classCMyObject};

const CRuntimeClass* CMyObjectSet::GetRuntimeClass() const { return &classCMyObjectSet; }

CMyObjectSet::~CMyObjectSet() { deleteAll(); }

void CMyObjectSet::deleteAll() {
  while (!m_objects.empty()) {
    CMyObject* last = m_objects.back();
    m_objects.pop_back();
    ApplicationState::instance().deleteObject(last);
  }
}

void CMyObjectSet::Serialize(QDataStream& archive, bool storing) {
  // The set stores its array: the count, then each object's own fields.
  if (storing) {
    archive << qint32(count());
    for (CMyObject* o : m_objects) o->Serialize(archive, true);
  } else {
    qint32 n = 0;
    archive >> n;
    for (CMyObject* o : m_objects) o->Serialize(archive, false);
  }
}

QString CMyObjectSet::displayName() const { return StringTable::text(126); }

void CMyObjectSet::adoptAll() {
  for (CMyObject* o : m_objects) o->setParent(this);
}
