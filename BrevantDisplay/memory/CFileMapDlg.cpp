/*
 * Draws the receiver memory map and carries its format and erase buttons. The inner Map widget
 * paints on every update: a legend of the block states and the free memory, then a kGrid by kGrid
 * grid coloured from the downloader's block-state list in block order. refresh() only schedules a
 * repaint, so the picture shows whatever directory the downloader holds when it paints. The
 * buttons forward to FileDownloader and do nothing without one.
 */
#include "memory/CFileMapDlg.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "memory/FileDownloader.h"

namespace {
// Row and column labels take one character per index; only the first kGrid characters are used.
const char kLabels[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kCell = 12;
constexpr int kLegendWidth = 150;
}  // namespace

class CFileMapDlg::Map : public QWidget {
 public:
  explicit Map(FileDownloader* files, QWidget* parent) : QWidget(parent), m_files(files) {
    // Leaves room for the legend, the kGrid cells and one label cell in each direction. With kCell
    // 12 and kGrid 40 this is 150 + 41*12 + 8 = 650 by 41*12 + 8 = 500 pixels.
    setMinimumSize(kLegendWidth + (kGrid + 1) * kCell + 8, (kGrid + 1) * kCell + 8);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    QFont f = font();
    f.setPixelSize(10);
    p.setFont(f);
    // Legend.
    int y = 8;
    const int box = 15;
    p.fillRect(8, y, box, box, Qt::white);
    p.drawRect(8, y, box, box);
    p.drawText(8 + box + 6, y + box - 3, QStringLiteral("= %1K").arg(128));
    const char* names[] = {"Empty", "F-Head", "F-Body", "Delete", "Bad"};
    // The five entries use the same colours as the grid, states 0 to 4 in this order.
    for (int s = 0; s < 5; ++s) {
      y += box + 8;
      p.fillRect(8, y, box, box, stateColour(s));
      p.drawRect(8, y, box, box);
      p.drawText(8 + box + 6, y + box - 3, QString::fromLatin1(names[s]));
    }
    y += box + 16;
    // Without a downloader the free text shows zero.
    p.drawText(8, y, freeText(m_files ? m_files->directory().freeBytes() : 0));
    // Grid with its labels.
    const int x0 = kLegendWidth + kCell;
    const int y0 = 4 + kCell;
    for (int i = 0; i < kGrid; ++i) {
      p.drawText(QRect(x0 + i * kCell, 4, kCell, kCell), Qt::AlignCenter, QString(QChar(kLabels[i])));
      p.drawText(QRect(kLegendWidth, y0 + i * kCell, kCell, kCell), Qt::AlignCenter, QString(QChar(kLabels[i])));
    }
    // Without a downloader the state list is empty, so every cell is drawn white.
    const std::vector<std::uint8_t> none;
    const auto& states = m_files ? m_files->directory().blockStates() : none;
    // Block b sits at column b % kGrid and row b / kGrid, so block 41 is at column 1, row 1.
    // Blocks past the end of the state list are white, and states beyond the first kGrid*kGrid
    // blocks are not drawn.
    for (int b = 0; b < kGrid * kGrid; ++b) {
      const QRect cell(x0 + (b % kGrid) * kCell, y0 + (b / kGrid) * kCell, kCell, kCell);
      p.fillRect(cell, b < static_cast<int>(states.size()) ? stateColour(states[b]) : QColor(Qt::white));
      // Borders are light gray; the pen goes back to the window text colour after each cell.
      p.setPen(Qt::lightGray);
      p.drawRect(cell);
      p.setPen(palette().color(QPalette::WindowText));
    }
  }

 private:
  FileDownloader* m_files;
};

CFileMapDlg::CFileMapDlg(FileDownloader* files, QWidget* parent) : QDialog(parent), m_files(files), m_map(new Map(files, this)) {
  setObjectName(QStringLiteral("CFileMapDlg"));
  setWindowTitle(tr("Memory"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_map);
  auto* row = new QHBoxLayout;
  auto* format = new QPushButton(tr("Format"), this);
  auto* empty = new QPushButton(tr("Erase"), this);
  auto* quit = new QPushButton(tr("Exit"), this);
  format->setObjectName(QStringLiteral("format"));
  empty->setObjectName(QStringLiteral("empty"));
  row->addStretch();
  row->addWidget(format);
  row->addWidget(empty);
  row->addWidget(quit);
  layout->addLayout(row);
  connect(format, &QPushButton::clicked, this, [this] {
    if (m_files) m_files->formatMemory();
  });
  connect(empty, &QPushButton::clicked, this, [this] {
    if (m_files) m_files->emptyMemory();
  });
  connect(quit, &QPushButton::clicked, this, &QDialog::accept);
}

void CFileMapDlg::refresh() { m_map->update(); }

// Any state other than 0 to 3 takes the last colour, which the legend shows for Bad.
QColor CFileMapDlg::stateColour(int state) {
  switch (state) {
    case 0: return Qt::white;
    case 1: return QColor(22, 169, 81);
    case 2: return QColor(0, 52, 114);
    case 3: return QColor(255, 182, 30);
    default: return QColor(255, 70, 31);
  }
}

// Above 1 MiB the memory is shown in MiB with one decimal, otherwise in rounded KiB. For example,
// 1,572,864 bytes gives "Remain: 1.5M", and exactly 1,048,576 gives "Remain: 1024K".
QString CFileMapDlg::freeText(std::uint64_t freeBytes) {
  if (freeBytes > 1024 * 1024) return QString::asprintf("%s: %.1lfM", "Remain", freeBytes / 1024.0 / 1024.0);
  return QString::asprintf("%s: %.0lfK", "Remain", freeBytes / 1024.0);
}
