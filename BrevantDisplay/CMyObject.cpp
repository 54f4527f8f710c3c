#include "CMyObject.h"

#include "StringTable.h"

const CRuntimeClass CMyObject::classCMyObject{"CMyObject", nullptr};

const CRuntimeClass* CMyObject::GetRuntimeClass() const { return &classCMyObject; }

CMyObject::~CMyObject() = default;

void CMyObject::Serialize(QDataStream& archive, bool storing) {
  if (storing) {
    archive << qint32(m_kind) << qint32(m_imageIndex) << qint32(m_extraValue) << m_name;
  } else {
    qint32 kind = 0, image = 0, extra = 0;
    archive >> kind >> image >> extra >> m_name;
    m_kind = kind;
    m_imageIndex = image;
    m_extraValue = extra;
  }
}

int CMyObject::draw(IDrawSurface*, int) { return 0; }
int CMyObject::fillPvtGrid(IPropertyGrid*, int) { return 0; }
int CMyObject::fillTimeGrid(IPropertyGrid*, int) { return 0; }

QString CMyObject::displayName() const { return StringTable::text(57344); }
