/*
 * Lists the work folder's raw and observation files in a table, one row per file, with receiver,
 * marker, model and antenna height taken from each file's banner. m_paths holds each row's full
 * path at the row's own index. convertSelected collects the selected rows, including any edits to
 * their marker and height, and hands them to LocalFileConversion. TableProgress then writes
 * progress back into those rows by their position in the selection. The view registers with the
 * document when it is built, removes itself when destroyed, and lists the folder again on a
 * work-folder or local-file hint.
 */
#include "rinex/CFileView.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "memory/CZhdFile.h"
#include "memory/RawFileBanner.h"
#include "rinex/LocalFileConversion.h"
#include "rinex/XRinex.h"

namespace {

const struct {
  const char* heading;
  int width;
} kColumns[] = {
    {QT_TRANSLATE_NOOP("CFileView", "File name"), 150},
    {QT_TRANSLATE_NOOP("CFileView", "Download time"), 140},
    {QT_TRANSLATE_NOOP("CFileView", "Size(KB)"), 90},
    {QT_TRANSLATE_NOOP("CFileView", "Receiver No."), 100},
    {QT_TRANSLATE_NOOP("CFileView", "Marker"), 80},
    {QT_TRANSLATE_NOOP("CFileView", "Model"), 100},
    {QT_TRANSLATE_NOOP("CFileView", "Ant. High"), 80},
    {QT_TRANSLATE_NOOP("CFileView", "Ephemeris"), 100},
    {QT_TRANSLATE_NOOP("CFileView", "Epoch"), 80}};

// The conversion numbers rows by their position in the selection, and m_rows maps each of those
// numbers to a table row. onMessage and onEpoch both write the Epoch column, so a message replaces
// the running count.
class TableProgress : public LocalFileConversion::IRowProgress {
 public:
  TableProgress(QTableWidget* table, std::vector<int> rows) : m_table(table), m_rows(std::move(rows)) {}
  void onMarker(int row, const QString& marker, double h) override {
    set(row, CFileView::Marker, marker);
    set(row, CFileView::AntHigh, QString::asprintf("%.4f", h));
  }
  void onEphemeris(int row, int records) override { set(row, CFileView::Ephemeris, QString::number(records)); }
  void onEpoch(int row, int epochs) override { set(row, CFileView::Epoch, QString::number(epochs)); }
  void onMessage(int row, const QString& text) override { set(row, CFileView::Epoch, text); }

 private:
  void set(int row, int column, const QString& text) {
    // A row number outside the selection, or a missing cell, is ignored.
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    if (QTableWidgetItem* item = m_table->item(m_rows[static_cast<std::size_t>(row)], column)) item->setText(text);
  }
  QTableWidget* m_table;
  std::vector<int> m_rows;
};

}  // namespace

CFileView::CFileView(CBrevantDisplayDoc* document, QWidget* parent)
    : QWidget(parent), m_document(document), m_table(new QTableWidget(this)) {
  setObjectName(QStringLiteral("CFileView"));
  setWindowTitle(caption());
  auto* bar = new QToolBar(this);
  auto* convert = bar->addAction(tr("Convert to RINEX"));
  convert->setData(kCmdConvert);
  connect(convert, &QAction::triggered, this, [this] { convertSelected(); });
  auto* settings = bar->addAction(tr("Conversion Settings"));
  settings->setData(32817);
  connect(settings, &QAction::triggered, this, &CFileView::settingsRequested);
  auto* antennas = bar->addAction(tr("Antenna Settings"));
  antennas->setData(32889);
  connect(antennas, &QAction::triggered, this, &CFileView::antennasRequested);
  auto* reload = bar->addAction(tr("Refresh"));
  connect(reload, &QAction::triggered, this, &CFileView::refresh);

  m_table->setColumnCount(Columns);
  QStringList headings;
  for (const auto& c : kColumns) headings << tr(c.heading);
  m_table->setHorizontalHeaderLabels(headings);
  for (int i = 0; i < Columns; ++i) m_table->setColumnWidth(i, kColumns[i].width);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_table->verticalHeader()->hide();
  // Marker and antenna height may be changed before converting; the rest is read from the file.
  m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bar);
  layout->addWidget(m_table);
  if (m_document) m_document->addView(this);
  refresh();
}

CFileView::~CFileView() {
  if (m_document) m_document->removeView(this);
}

QString CFileView::folder() const {
  const MainFrameCore* frame = m_document ? m_document->frame() : nullptr;
  // Uses the process's current directory when there is no document, no frame, or an empty work
  // folder.
  return frame && !frame->workFolder().isEmpty() ? frame->workFolder() : QDir::currentPath();
}

void CFileView::refresh() {
  // Rows and paths are cleared together so that m_paths stays aligned with the table's row
  // indexes.
  m_table->setRowCount(0);
  m_paths.clear();
  QDir dir(folder());
  QStringList names = dir.entryList({QStringLiteral("*.cnb"), QStringLiteral("*.??O"), QStringLiteral("*.??o")},
                                    QDir::Files, QDir::Name);
  // Keeps one row per name, even when more than one pattern matches it.
  names.removeDuplicates();
  for (const QString& name : names) {
    const QFileInfo info(dir.filePath(name));
    QFile f(info.filePath());
    const RawFileBanner::Contents b =
        RawFileBanner::read(f.open(QIODevice::ReadOnly) ? f.read(RawFileBanner::kSize) : QByteArray());
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_paths << info.filePath();
    // The cells follow the order of the Column enum. Ephemeris and Epoch start empty and are
    // filled only during a conversion.
    const QString cells[Columns] = {name,
                                    info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                                    CZhdFile::sizeText(static_cast<std::uint64_t>(info.size())),
                                    QString::fromLatin1(b.receiverId),
                                    QString::fromLatin1(b.markerName),
                                    QString::fromLatin1(b.model),
                                    b.present ? QString::asprintf("%.4f", b.antennaHeight) : QString(),
                                    QString(),
                                    QString()};
    for (int c = 0; c < Columns; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      // Only Marker and AntHigh stay editable, which matches the edit triggers set in the
      // constructor.
      if (c != Marker && c != AntHigh) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      m_table->setItem(row, c, item);
    }
  }
}

int CFileView::convertSelected() {
  std::vector<int> rows;
  // Rows are collected in table order. Each row's position in this vector is the row number used
  // by the progress callbacks and by the results.
  for (int r = 0; r < m_table->rowCount(); ++r)
    if (m_table->item(r, Name) && m_table->item(r, Name)->isSelected()) rows.push_back(r);
  if (rows.empty()) return 0;
  XRinex rinex(QCoreApplication::applicationDirPath());
  TableProgress progress(m_table, rows);
  // The view is disabled while converting; repaints and timers go on between epochs.
  LocalFileConversion conversion(rinex, &progress,
                                 [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
  conversion.setReferenceWeek(m_gpsWeek);
  // A settings problem stops the call with a warning before any file is touched, and 0 is
  // returned.
  const QString problem = conversion.settingsProblem();
  if (!problem.isEmpty()) {
    QMessageBox::warning(this, caption(), problem);
    return 0;
  }
  std::vector<LocalFileConversion::Row> selected;
  for (int r : rows)
    selected.push_back({m_paths[r], m_table->item(r, Marker)->text(), m_table->item(r, AntHigh)->text()});
  // While the view is disabled, the events processed inside convert cannot change the selection or
  // the cells that rows refers to.
  setEnabled(false);
  const auto results = conversion.convert(selected);
  setEnabled(true);
  int converted = 0;
  // results[i] belongs to rows[i]. A converted row shows its final epoch count; a failed row shows
  // its error text, which is also set as the tooltip so a long text can be read in full.
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (results[i].converted) {
      ++converted;
      m_table->item(rows[i], Epoch)->setText(QString::number(results[i].epochs));
    } else {
      m_table->item(rows[i], Epoch)->setText(results[i].error);
      m_table->item(rows[i], Epoch)->setToolTip(results[i].error);
    }
  }
  return converted;
}

void CFileView::onUpdate(int hint, CMyObject*) {
  if (hint == Hint::WorkFolder || hint == Hint::LocalFiles) refresh();
}
