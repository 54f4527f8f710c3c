/*
 * Implements the progress window that the downloader drives through IDownloadProgress. The
 * downloader opens it with a text and a bar range, moves the bar and text as the transfer
 * advances, and hides it when done. The Cancel button calls back into the same FileDownloader. The
 * window is modeless, so the rest of the program stays usable while a transfer runs.
 */
#include "memory/CFileDownloadDlg.h"

#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "memory/FileDownloader.h"

CFileDownloadDlg::CFileDownloadDlg(FileDownloader* files, QWidget* parent)
    : QDialog(parent), m_files(files), m_text(new QLabel(this)), m_bar(new QProgressBar(this)) {
  setObjectName(QStringLiteral("CFileDownloadDlg"));
  setWindowTitle(tr("Download"));
  setModal(false);
  m_text->setObjectName(QStringLiteral("1027"));
  m_text->setMinimumWidth(360);
  m_bar->setObjectName(QStringLiteral("1036"));
  auto* cancel = new QPushButton(tr("Cancel"), this);
  cancel->setObjectName(QStringLiteral("cancel"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_text);
  layout->addWidget(m_bar);
  layout->addWidget(cancel, 0, Qt::AlignRight);
  // With no downloader the click does nothing, and the click never hides the dialog itself.
  connect(cancel, &QPushButton::clicked, this, [this] {
    if (m_files) m_files->cancelFromProgress();
  });
}

// Each open resets the bar to zero over the range 0 to maximum. show() and raise() bring an
// already visible window back to the front instead of making another.
void CFileDownloadDlg::open(const QString& text, int maximum) {
  m_text->setText(text);
  m_bar->setRange(0, maximum);
  m_bar->setValue(0);
  show();
  raise();
}

void CFileDownloadDlg::setText(const QString& text) { m_text->setText(text); }
void CFileDownloadDlg::setValue(int value) { m_bar->setValue(value); }
// close() only hides the window, so the next open() reuses the same window and widgets.
void CFileDownloadDlg::close() { hide(); }

void CFileDownloadDlg::setMemoryMapEnabled(bool enabled) {
  if (m_map) m_map->setEnabled(enabled);
}

// The text only appears when the parent's top-level window is a QMainWindow; otherwise it is
// dropped.
void CFileDownloadDlg::message(const QString& text) {
  // Refusals and failures go to the main window's status bar (the manager also sets it).
  if (auto* main = qobject_cast<QMainWindow*>(parentWidget() ? parentWidget()->window() : nullptr))
    main->statusBar()->showMessage(text);
}
