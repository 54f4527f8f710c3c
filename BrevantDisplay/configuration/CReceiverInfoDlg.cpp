#include "configuration/CReceiverInfoDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "configuration/CCancelDlg.h"
#include "configuration/CSelectLogDlg.h"
#include "configuration/ReceiverSettingsRows.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "decoding/CLogManager.h"
#include "firmware/CFirmwareUpdateDlg.h"
#include "memory/CDownloadManager.h"

namespace {

// A wait cursor for the span of the settings commands.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

CReceiverInfoDlg::CReceiverInfoDlg(MainFrameCore* frame, CBrevantDisplayDoc* document, Hooks hooks, QWidget* parent)
    : QDialog(parent),
      m_frame(frame),
      m_document(document),
      m_hooks(std::move(hooks)),
      m_session(frame, frame ? frame->clock() : nullptr, document ? document->downloadManager() : nullptr,
                document ? document->trackManager() : nullptr),
      m_logger(
          [frame](const QByteArray& text) {
            return frame && frame->writeRaw(reinterpret_cast<const std::uint8_t*>(text.constData()),
                                            static_cast<int>(text.size()));
          },
          m_hooks.wallClock),
      m_table(new QTableWidget(ReceiverSettingsRows::RowCount, 2, this)),
      m_localLog(new QPushButton(tr("Local Log"), this)) {
  setWindowTitle(tr("Receiver Configuration"));
  auto* layout = new QHBoxLayout(this);
  m_table->setHorizontalHeaderLabels({tr("Item"), tr("Parameter")});
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setShowGrid(true);
  m_table->verticalHeader()->hide();
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_table->setColumnWidth(0, 220);
  layout->addWidget(m_table, 1);
  auto* buttons = new QVBoxLayout;
  auto button = [&](const QString& text, auto slot) {
    auto* b = new QPushButton(text, this);
    connect(b, &QPushButton::clicked, this, slot);
    buttons->addWidget(b);
    return b;
  };
  button(tr("Refresh"), [this] { m_session.refresh(); });
  button(tr("Apply"), [this] { apply(); });
  button(tr("Factory Settings"), [this] { factorySettings(); });
  button(tr("Firmware Update"), [this] { firmwareUpdate(); });
  button(tr("Baud Rate Search"), [this] {
    if (m_hooks.baudSearch) m_hooks.baudSearch();
  });
  buttons->addWidget(m_localLog);
  connect(m_localLog, &QPushButton::clicked, this, [this] { toggleLocalLog(); });
  buttons->addStretch();
  button(tr("Exit"), [this] { accept(); });
  layout->addLayout(buttons);

  buildRows();
  m_session.setRefreshHandler([this](int row) { refreshRows(row); });
  refreshRows(ReceiverSettingsSession::kAllRows);
  m_session.open();
  resize(620, 520);
}

CReceiverInfoDlg::~CReceiverInfoDlg() {
  if (m_logger.isLogging()) {
    m_logger.stop(LocalLogger::UnlogAll);
    if (m_document && m_document->logManager()) m_document->logManager()->setMessageHook(nullptr);
    if (m_hooks.loggingChanged) m_hooks.loggingChanged(nullptr);
  }
}

void CReceiverInfoDlg::buildRows() {
  for (int row = 0; row < ReceiverSettingsRows::RowCount; ++row) {
    auto* name = new QTableWidgetItem(ReceiverSettingsRows::itemName(row));
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    m_table->setItem(row, 0, name);
    switch (ReceiverSettingsRows::editor(row)) {
      case ReceiverSettingsRows::Editor::List: {
        auto* combo = new QComboBox(m_table);
        for (const QString& value : ReceiverSettingsRows::choices(row))
          combo->addItem(ReceiverSettingsRows::displayText(value), value);
        m_table->setCellWidget(row, 1, combo);
        break;
      }
      case ReceiverSettingsRows::Editor::Mask: {
        auto* edit = new QLineEdit(m_table);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+0-9.:]*")), edit));
        edit->setFrame(false);
        m_table->setCellWidget(row, 1, edit);
        break;
      }
      case ReceiverSettingsRows::Editor::None: {
        auto* value = new QTableWidgetItem;
        value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_table->setItem(row, 1, value);
        break;
      }
    }
  }
}

QStringList CReceiverInfoDlg::values() const {
  QStringList out;
  for (int row = 0; row < ReceiverSettingsRows::RowCount; ++row) {
    QWidget* w = m_table->cellWidget(row, 1);
    if (auto* combo = qobject_cast<QComboBox*>(w)) out << combo->currentData().toString();
    else if (auto* edit = qobject_cast<QLineEdit*>(w)) out << edit->text();
    else out << (m_table->item(row, 1) ? m_table->item(row, 1)->text() : QString());
  }
  return out;
}

void CReceiverInfoDlg::setValue(int row, const QString& text) {
  QWidget* w = m_table->cellWidget(row, 1);
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    const int i = combo->findData(text);
    if (i >= 0) combo->setCurrentIndex(i);
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(text);
  } else if (QTableWidgetItem* item = m_table->item(row, 1)) {
    item->setText(text);
  }
}

void CReceiverInfoDlg::refreshRows(int row) {
  const QStringList shown = m_session.values();
  for (int r = 0; r < ReceiverSettingsRows::RowCount; ++r)
    if (row == ReceiverSettingsSession::kAllRows || row == r) setValue(r, shown.value(r));
  m_localLog->setText(m_logger.isLogging() ? tr("Stop Logging") : tr("Local Log"));
}

void CReceiverInfoDlg::apply() {
  WaitCursor wait;
  m_session.apply(values());
}

void CReceiverInfoDlg::factorySettings() {
  WaitCursor wait;
  m_session.factorySettings();
}

void CReceiverInfoDlg::firmwareUpdate() {
  {
    CFirmwareUpdateDlg dialog(m_frame, m_document ? m_document->downloadManager() : nullptr,
                              m_frame && m_frame->serialLink(), m_hooks.setSerialBaud, this);
    dialog.exec();
  }
  m_session.refresh();
}

void CReceiverInfoDlg::toggleLocalLog() {
  if (m_logger.isLogging() || !m_frame || !m_document) return;  // the activity dialog ends a run
  auto tell = [this](const QString& text) {
    if (m_hooks.message) m_hooks.message(text);
    else QMessageBox::warning(this, windowTitle(), text);
  };
  const QStringList shown = values();
  LocalLogger::Options options;
  options.folder = m_frame->workFolder();
  if (options.folder.isEmpty() || !QFileInfo(options.folder).isDir()) {
    tell(tr("Invalid path: ") + options.folder);
    return;
  }
  options.intervalCode = LocalLogger::intervalCodeFromText(shown.value(ReceiverSettingsRows::SampleInterval));
  options.splitHours = LocalLogger::splitHoursFromText(shown.value(ReceiverSettingsRows::DataLogSession));
  // The dialogs of the run are modal over this dialog, which stays open: hiding it would end its own
  // modal loop under the nested ones and leave the main window blocked once they return.
  bool chosen = false;
  if (m_hooks.selectLogs) {
    chosen = m_hooks.selectLogs(&options.logs, &options.textMode);
  } else {
    CSelectLogDlg select(this);
    chosen = select.exec() == QDialog::Accepted;
    options.logs = select.selectedLogs();
    options.textMode = select.isAscii();
  }
  if (!chosen) return;
  const ReceiverIdentification& id = m_document->downloadManager()->identification();
  options.serial = id.serial;
  options.model = id.model.toLatin1();
  options.hardwareCode = id.hardwareCode;
  const QString titleBefore = m_frame->workPathText();
  if (m_logger.start(options) != LocalLogger::StartResult::Started) return;
  m_document->logManager()->setMessageHook(&m_logger);
  m_logger.setFileHandler([this](const QString& path) { m_frame->setWorkPathText(path); });
  m_localLog->setText(tr("Stop Logging"));
  if (m_hooks.loggingChanged) m_hooks.loggingChanged(&m_logger);
  // Messages keep being recorded from the receive path while the activity dialog is shown.
  bool keepLogsOn = false;
  if (m_hooks.showActivity) {
    keepLogsOn = m_hooks.showActivity();
  } else {
    CCancelDlg activity(tr("Recording to %1").arg(QDir::toNativeSeparators(options.folder)), this,
                        [this] { return loggingStatus(); });
    activity.exec();
    keepLogsOn = activity.keepLogsOn();
  }
  m_logger.setFileHandler({});
  m_logger.stop(keepLogsOn ? LocalLogger::LeaveLogsOn : LocalLogger::UnlogAll);
  m_document->logManager()->setMessageHook(nullptr);
  m_frame->setWorkPathText(titleBefore);
  m_localLog->setText(tr("Local Log"));
  if (m_hooks.loggingChanged) m_hooks.loggingChanged(nullptr);
}

QString CReceiverInfoDlg::loggingStatus() const {
  const QString path = m_logger.currentFile();
  const qint64 seconds = std::max<qint64>(0, m_logger.elapsedSeconds());
  const QString elapsed = QStringLiteral("%1:%2:%3")
                              .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                              .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(seconds % 60, 2, 10, QLatin1Char('0'));
  if (path.isEmpty()) return tr("Waiting for the first message; logging for %1").arg(elapsed);
  const QFileInfo file(path);
  return tr("File: %1\nSize: %2\nLogging for %3")
      .arg(file.fileName(), QLocale().formattedDataSize(file.size()), elapsed);
}
