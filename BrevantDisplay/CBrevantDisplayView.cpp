#include "CBrevantDisplayView.h"

#include <QHeaderView>

#include "core/CBrevantDisplayDoc.h"
#include "decoding/CLogManager.h"
#include "decoding/CLogObject.h"
#include "gui/MessageStatisticsModel.h"

CBrevantDisplayView::CBrevantDisplayView(CBrevantDisplayDoc* document, QWidget* parent)
    : QTableView(parent), m_document(document), m_model(new MessageStatisticsModel(this)) {
  setObjectName(QStringLiteral("CBrevantDisplayView"));
  setModel(m_model);
  // Bold SimSun of height 16 (the family's English name, which font lookup takes on every system);
  // others fall back to a CJK-capable sans serif.
  QFont font;
  font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans")});
  font.setPixelSize(16);
  font.setBold(true);
  setFont(font);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setHighlightSections(false);
  setColumnWidth(MessageStatisticsModel::Name, 160);
  setColumnWidth(MessageStatisticsModel::Id, 100);
  setColumnWidth(MessageStatisticsModel::Size, 100);
  setColumnWidth(MessageStatisticsModel::Count, 100);
  setWindowTitle(caption());
  if (!m_document) return;
  // A list opened later starts with the message kinds received so far.
  if (CLogManager* messages = m_document->logManager())
    for (const auto& message : messages->objects()) m_model->messageReceived(message.get());
  m_document->addView(this);
}

CBrevantDisplayView::~CBrevantDisplayView() {
  if (m_document) m_document->removeView(this);
}

QString CBrevantDisplayView::caption() { return tr("Data Messages"); }

void CBrevantDisplayView::onUpdate(int hint, CMyObject* object) {
  if (hint != Hint::MessageReceived || !object) return;
  // Only message objects are passed with this hint.
  if (!object->GetRuntimeClass()->isDerivedFrom(&CLogObject::classCLogObject)) return;
  m_model->messageReceived(static_cast<CLogObject*>(object));
}
