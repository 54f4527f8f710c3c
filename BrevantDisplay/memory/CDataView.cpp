#include "memory/CDataView.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>
#include <algorithm>
#include <QHeaderView>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "links/IReceiverLink.h"
#include "memory/CDeleteFileNameDlg.h"
#include "memory/CDownloadManager.h"
#include "memory/CFileDownloadDlg.h"
#include "memory/CFileMapDlg.h"
#include "memory/CStationInfoDlg.h"
#include "memory/FileDownloader.h"
#include "rinex/LocalFileConversion.h"
#include "rinex/XRinex.h"

namespace {
const struct {
  const char* heading;
  int width;
} kColumns[] = {{QT_TRANSLATE_NOOP("CDataView", "File Name"), 150}, {QT_TRANSLATE_NOOP("CDataView", "Start Time"), 140}, {QT_TRANSLATE_NOOP("CDataView", "End Time"), 80}, {QT_TRANSLATE_NOOP("CDataView", "Size (KB)"), 100},
                {QT_TRANSLATE_NOOP("CDataView", "Marker"), 100},   {QT_TRANSLATE_NOOP("CDataView", "Antenna Height"), 80},    {QT_TRANSLATE_NOOP("CDataView", "Model"), 60},    {QT_TRANSLATE_NOOP("CDataView", "Status"), 150}};
constexpr int kStatusColumn = 7;
}  // namespace

CDataView::CDataView(CBrevantDisplayDoc* document, QWidget* parent)
    : QWidget(parent),
      m_document(document),
      m_table(new QTableWidget(this)),
      m_filter(new QComboBox(this)),
      m_progress(new CFileDownloadDlg(document && document->downloadManager() ? &document->downloadManager()->files() : nullptr, this)) {
  setObjectName(QStringLiteral("CDataView"));
  setWindowTitle(caption());
  auto* bar = new QToolBar(this);
  const struct { int command; const char* text; } commands[] = {
      {CmdRefresh, QT_TR_NOOP("Get File List")}, {CmdMemoryMap, QT_TR_NOOP("Memory")}, {CmdDownload, QT_TR_NOOP("Download")}, {CmdResume, QT_TR_NOOP("Resume")},
      {CmdStop, QT_TR_NOOP("Stop Download")},       {CmdDelete, QT_TR_NOOP("Delete")},   {CmdEdit, QT_TR_NOOP("Edit")},
      {CmdConvertRinex, QT_TR_NOOP("Convert to RINEX")}};
  for (const auto& c : commands) {
    auto* a = new QAction(tr(c.text), this);
    a->setData(c.command);
    const int command = c.command;
    connect(a, &QAction::triggered, this, [this, command] { run(command); });
    m_actions.push_back(a);
    bar->addAction(a);
  }
  // Which files the list shows (the manager's view filter).
  m_filter->addItems({tr("Using file in receiver"), tr("All files"), tr("Files in Recycle of the receiver")});
  m_filter->setObjectName(QStringLiteral("filter"));
  bar->addWidget(m_filter);
  connect(m_filter, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (files()) files()->setViewFilter(i);
    refill();
  });

  QFont font;
  font.setPixelSize(16);
  font.setBold(true);
  m_table->setFont(font);
  m_table->setColumnCount(8);
  QStringList headings;
  for (const auto& c : kColumns) headings << tr(c.heading);
  m_table->setHorizontalHeaderLabels(headings);
  for (int i = 0; i < 8; ++i) m_table->setColumnWidth(i, kColumns[i].width);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setShowGrid(true);
  m_table->verticalHeader()->hide();
  m_table->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    updateCommandStates();
    QMenu menu(this);
    for (QAction* a : m_actions) menu.addAction(a);
    menu.exec(m_table->viewport()->mapToGlobal(at));
  });
  connect(m_table, &QTableWidget::itemSelectionChanged, this, &CDataView::updateCommandStates);
  connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (column == kStatusColumn) openFolderOfRow(row);
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bar);
  layout->addWidget(m_table);

  if (!m_document) return;
  m_document->addView(this);
  if (files()) {
    files()->setProgress(m_progress);
    m_filter->setCurrentIndex(files()->viewFilter());
  }
  refill();
  // The list is asked for when the view opens.
  if (linkOpen()) run(CmdRefresh);
}

CDataView::~CDataView() {
  if (files()) files()->setProgress(nullptr);
  if (m_document) m_document->removeView(this);
}

FileDownloader* CDataView::files() const {
  return m_document && m_document->downloadManager() ? &m_document->downloadManager()->files() : nullptr;
}

QAction* CDataView::action(int command) const {
  for (QAction* a : m_actions)
    if (a->data().toInt() == command) return a;
  return nullptr;
}

bool CDataView::linkOpen() const {
  const MainFrameCore* frame = m_document ? m_document->frame() : nullptr;
  if (!frame) return false;
  for (const IReceiverLink* l : {frame->serialLink(), frame->usbLink(), frame->tcpLink()})
    if (l && l->isConnected()) return true;
  return false;
}

std::vector<std::uint32_t> CDataView::selectedIds() const {
  std::vector<std::uint32_t> ids;
  for (int row = 0; row < m_table->rowCount(); ++row)
    if (m_table->item(row, 0) && m_table->item(row, 0)->isSelected() && row < static_cast<int>(m_rowIds.size()))
      ids.push_back(m_rowIds[static_cast<std::size_t>(row)]);
  return ids;
}

void CDataView::updateCommandStates() {
  const bool open = linkOpen();
  bool downloadable = false;
  if (FileDownloader* f = files())
    for (std::uint32_t id : selectedIds())
      if (const CZhdFile* file = f->directory().find(id))
        downloadable = downloadable || (file->hasStationData && file->status != CZhdFile::CannotDownload &&
                                        (file->status < CZhdFile::Waiting || file->status > CZhdFile::Downloading));
  bool saved = false;
  if (FileDownloader* f = files())
    for (std::uint32_t id : selectedIds())
      if (const CZhdFile* file = f->directory().find(id)) saved = saved || !savedPath(*file).isEmpty();
  const MainFrameCore* frame = m_document ? m_document->frame() : nullptr;
  const bool tcp = frame && frame->connectionType() == MainFrameCore::Tcp;
  for (QAction* a : m_actions) {
    const int c = a->data().toInt();
    bool enabled = c == CmdRefresh || open;
    if (c == CmdDownload) enabled = open && downloadable;
    if (c == CmdResume) enabled = open && downloadable && tcp;
    if (c == CmdConvertRinex) enabled = saved;
    a->setEnabled(enabled);
  }
}

void CDataView::run(int command) {
  FileDownloader* f = files();
  if (!f) return;
  switch (command) {
    case CmdRefresh: f->refreshDirectory(); break;
    case CmdMemoryMap: openMemoryMap(); break;
    case CmdDownload: f->download(selectedIds(), FileDownloader::Mode::Streamed); break;
    case CmdResume: f->download(selectedIds(), FileDownloader::Mode::Block); break;
    case CmdStop: f->stop(selectedIds()); break;
    case CmdDelete: deleteSelected(); break;
    case CmdEdit: editSelected(); break;
    case CmdConvertRinex: convertSelected(); break;
    default: break;
  }
  updateCommandStates();
}

void CDataView::deleteSelected() {
  FileDownloader* f = files();
  std::vector<std::uint32_t> doomed;
  bool all = false;
  for (std::uint32_t id : selectedIds()) {
    const CZhdFile* file = f->directory().find(id);
    if (!file) continue;
    if (!all) {
      CDeleteFileNameDlg ask(file->displayName(), this);
      ask.exec();
      if (ask.choice() == CDeleteFileNameDlg::Skip) continue;
      all = ask.choice() == CDeleteFileNameDlg::DeleteAll;
    }
    doomed.push_back(id);
  }
  if (!doomed.empty()) f->deleteFiles(doomed);
}

void CDataView::editSelected() {
  FileDownloader* f = files();
  const std::vector<std::uint32_t> ids = selectedIds();
  if (ids.empty()) return;
  const CZhdFile* first = f->directory().find(ids.front());
  if (!first) return;
  const auto& ident = m_document->downloadManager()->identification();
  CStationInfoDlg dialog(*first, QString::number(ident.serial), false, this);
  if (dialog.exec() != QDialog::Accepted) return;
  f->editStation(ids, dialog.edit());
}

void CDataView::openMemoryMap() {
  if (m_map) return;  // one at a time
  CFileMapDlg dialog(files(), this);
  m_map = &dialog;
  m_progress->setMemoryMap(&dialog);
  dialog.exec();
  m_progress->setMemoryMap(nullptr);
  m_map = nullptr;
}

void CDataView::refill() {
  m_table->setRowCount(0);
  m_rowIds.clear();
  FileDownloader* f = files();
  if (!f) return;
  for (const CZhdFile& file : f->directory().files()) {
    if (!f->shows(file)) continue;
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_rowIds.push_back(file.id);
    // A file without station data has no name of its own: the list says so instead of an empty cell.
    const QString name = file.hasStationData ? file.displayName() : tr("(no station data)");
    const QString cells[8] = {name,
                              file.startText(),
                              file.endText(),
                              CZhdFile::sizeText(file.size),
                              file.hasStationData ? file.stationName : QString(),
                              QString::asprintf("%.3lf", file.antennaHeightMetres()),
                              file.model,
                              statusCellText(file)};
    for (int c = 0; c < 8; ++c) m_table->setItem(row, c, new QTableWidgetItem(cells[c]));
    m_table->item(row, kStatusColumn)->setToolTip(cells[kStatusColumn]);
  }
  fitColumns();
  if (m_map) m_map->refresh();
  updateCommandStates();
}

void CDataView::updateStatuses() {
  FileDownloader* f = files();
  if (!f) return;
  for (int row = 0; row < static_cast<int>(m_rowIds.size()); ++row)
    if (const CZhdFile* file = f->directory().find(m_rowIds[static_cast<std::size_t>(row)]))
      if (QTableWidgetItem* item = m_table->item(row, kStatusColumn)) {
        item->setText(statusCellText(*file));
        item->setToolTip(item->text());
      }
  fitColumns();
}

void CDataView::fitColumns() {
  // Names, times and statuses show in full: a column is never narrower than its text.
  for (int c = 0; c < m_table->columnCount(); ++c) {
    m_table->resizeColumnToContents(c);
    m_table->setColumnWidth(c, std::max(kColumns[c].width, m_table->columnWidth(c)));
  }
}

QString CDataView::savedPath(const CZhdFile& file) const {
  FileDownloader* f = files();
  if (!f || (file.status != CZhdFile::Completed && file.status != CZhdFile::Downloaded)) return {};
  const QString path = f->targetPath(file);
  return QFileInfo::exists(path) ? path : QString();
}

QString CDataView::statusCellText(const CZhdFile& file) const {
  const auto converted = m_rinexFolders.find(file.id);
  if (converted != m_rinexFolders.end()) return tr("RINEX files in %1").arg(QDir::toNativeSeparators(converted->second));
  if (file.status == CZhdFile::Completed && file.statusOverride.isEmpty()) {
    const QString path = savedPath(file);
    if (!path.isEmpty()) return tr("Completed: %1").arg(QDir::toNativeSeparators(path));
  }
  return file.statusText();
}

void CDataView::openFolderOfRow(int row) {
  FileDownloader* f = files();
  if (!f || row < 0 || row >= static_cast<int>(m_rowIds.size())) return;
  const CZhdFile* file = f->directory().find(m_rowIds[static_cast<std::size_t>(row)]);
  if (!file) return;
  const auto converted = m_rinexFolders.find(file->id);
  const QString folder = converted != m_rinexFolders.end() ? converted->second : QFileInfo(savedPath(*file)).absolutePath();
  if (converted == m_rinexFolders.end() && savedPath(*file).isEmpty()) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

int CDataView::convertSelected() {
  FileDownloader* f = files();
  if (!f) return 0;
  std::vector<std::uint32_t> ids;
  std::vector<LocalFileConversion::Row> rows;
  for (std::uint32_t id : selectedIds())
    if (const CZhdFile* file = f->directory().find(id)) {
      const QString path = savedPath(*file);
      if (path.isEmpty()) continue;
      ids.push_back(id);
      rows.push_back({path, QString(), QString()});
    }
  if (rows.empty()) return 0;
  // The conversion of the local file view and of melvane-convert, with the stored RINEX settings.
  XRinex rinex(QCoreApplication::applicationDirPath());
  LocalFileConversion conversion(rinex, nullptr,
                                 [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
  const QString problem = conversion.settingsProblem();
  if (!problem.isEmpty()) {
    QMessageBox::warning(this, caption(), problem);
    return 0;
  }
  setEnabled(false);
  const std::vector<LocalFileConversion::RowResult> results = conversion.convert(rows);
  setEnabled(true);
  int converted = 0;
  for (std::size_t i = 0; i < results.size() && i < ids.size(); ++i) {
    if (results[i].converted && !results[i].outputs.empty()) {
      ++converted;
      m_rinexFolders[ids[i]] = QFileInfo(QString::fromStdString(results[i].outputs.front())).absolutePath();
    } else if (CZhdFile* file = f->directory().find(ids[i])) {
      file->statusOverride = results[i].error.isEmpty() ? tr("Not converted") : results[i].error;
    }
  }
  updateStatuses();
  return converted;
}

void CDataView::onUpdate(int hint, CMyObject*) {
  switch (hint) {
    case Hint::FileRow: updateStatuses(); break;
    case Hint::StopDownloading:
      if (files()) files()->stopAll();
      break;
    case Hint::ReceiverFiles: refill(); break;
    default: break;
  }
}
