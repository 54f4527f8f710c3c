/*
 * Terminal widget that shows chunks queued by CTermManager. onUpdate moves every chunk into
 * TerminalScreen and empties the manager's queue. A single-shot timer then calls flush, which
 * takes the screen's pending update, replaces or appends the widget text, and scrolls to the
 * bottom. The view registers with the document when constructed and unregisters when destroyed.
 * The context menu and saving act on TerminalScreen, which holds the display mode and the save
 * state.
 */
#include "CTermView.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>

#include "core/CBrevantDisplayDoc.h"
#include "platform/IPrompt.h"
#include "terminal/CTermManager.h"

CTermView::CTermView(CBrevantDisplayDoc* document, QWidget* parent) : QPlainTextEdit(parent), m_document(document) {
  setWindowTitle(tr("Terminal"));
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(13);
  setFont(font);
  // During a burst, the first chunk arms this single-shot timer and later chunks join the same
  // flush, so the widget redraws at most once per kRepaintMs.
  m_repaint.setSingleShot(true);
  m_repaint.setInterval(kRepaintMs);
  connect(&m_repaint, &QTimer::timeout, this, &CTermView::flush);
  if (m_document) m_document->addView(this);
}

CTermView::~CTermView() {
  if (m_document) m_document->removeView(this);
}

void CTermView::onUpdate(int hint, CMyObject* object) {
  // Other hints and a null object are ignored. For this hint the object is cast to CTermManager
  // without a check.
  if (hint != Hint::TerminalChunk || !object) return;
  auto* term = static_cast<CTermManager*>(object);
  for (const CTermManager::Chunk& c : term->chunks()) m_screen.addChunk(c.bytes);
  // Clearing right after copying keeps the next hint from delivering the same chunks again.
  term->clearChunks();
  // The timer is started only when idle. Restarting a running timer would keep pushing the flush
  // back under steady input.
  if (m_screen.dirty() && !m_repaint.isActive()) m_repaint.start();
}

void CTermView::flush() {
  if (!m_screen.dirty()) return;
  const TerminalScreen::Update u = m_screen.takeUpdate();
  QString text = u.text;
  text.remove(QLatin1Char('\r'));  // the widget breaks lines at LF
  // With replace the whole widget text is rebuilt. Otherwise the text is inserted through a cursor
  // at the document end, and the existing text stays in place.
  if (u.replace) {
    setPlainText(text);
  } else {
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertText(text);
  }
  // Every flush scrolls to the last line.
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void CTermView::clearText() {
  m_screen.clear();
  // Flushing here instead of waiting for the timer empties the widget at once; flush returns early
  // if clearing left nothing dirty.
  flush();
}

bool CTermView::toggleSaving(const QString& path) {
  if (m_screen.isSaving()) {
    m_screen.stopSaving();
    return true;
  }
  QString error;
  // An empty path cannot start saving. chooseSaveFile passes no path only when it wants to stop.
  if (path.isEmpty()) return false;
  if (!m_screen.startSaving(path, &error)) {
    // The prompt interface is used when set; otherwise a message box shows the error.
    if (m_prompt)
      m_prompt->ask(tr("Failed to create file"), IPrompt::Ok);
    else
      QMessageBox::warning(this, tr("Terminal"), tr("Failed to create file"));
    return false;
  }
  return true;
}

void CTermView::chooseSaveFile() {
  if (m_screen.isSaving()) {
    // The Save item is checked while saving, so choosing it again stops saving without asking for
    // a file.
    toggleSaving();
    return;
  }
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({tr("Log Files (*.log)"), tr("All Files (*.*)")});
  dialog.setDefaultSuffix(QStringLiteral("Terminal"));
  dialog.selectFile(QStringLiteral("Terminal.log"));
  // The file dialog's own overwrite check is off because the question below asks instead.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().first();
  if (QFileInfo::exists(path) &&
      QMessageBox::question(this, tr("Terminal"), tr("Overwrite exist file?"),
                            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  toggleSaving(path);
}

QMenu* CTermView::makeMenu() {
  auto* menu = new QMenu(this);
  QAction* clear = menu->addAction(tr("Clear"));
  clear->setStatusTip(tr("Empty terminal window"));
  connect(clear, &QAction::triggered, this, &CTermView::clearText);
  QAction* hex = menu->addAction(tr("&AscII / HEX2"));
  hex->setCheckable(true);
  // The menu is rebuilt for every right-click, so the check states come from the current screen
  // mode and saving state.
  hex->setChecked(m_screen.mode() == TerminalScreen::Hex);
  hex->setStatusTip(tr("ASCII or HEX display"));
  connect(hex, &QAction::triggered, this, [this] { m_screen.toggleMode(); });
  QAction* fontAction = menu->addAction(tr("Font"));
  fontAction->setStatusTip(tr("Change font of terminal window"));
  connect(fontAction, &QAction::triggered, this, [this] {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, font(), this);
    if (ok) setFont(f);
  });
  QAction* save = menu->addAction(tr("Save"));
  save->setCheckable(true);
  save->setChecked(m_screen.isSaving());
  save->setStatusTip(tr("Save terminal window content into local file"));
  connect(save, &QAction::triggered, this, &CTermView::chooseSaveFile);
  return menu;
}

void CTermView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = makeMenu();
  menu->exec(event->globalPos());
  // The menu lives only for this one exec and is deleted once it returns.
  delete menu;
}
