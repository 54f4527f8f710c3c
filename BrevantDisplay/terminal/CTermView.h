#pragma once
// The terminal view: the receiver's bytes and the echoed commands as text or hex. The content lives
// in TerminalScreen; the widget takes its changes at most five times a second, so a fast receiver
// cannot freeze the window, while the save file gets every chunk at once.
#include <QPlainTextEdit>
#include <QTimer>

#include "IDocumentView.h"
#include "terminal/TerminalScreen.h"

class CBrevantDisplayDoc;
class IPrompt;

class CTermView : public QPlainTextEdit, public IDocumentView {
  Q_OBJECT
 public:
  enum Command { CmdClear = 32821, CmdAsciiHex = 32822, CmdFont = 32825, CmdSave = 32823 };
  static constexpr int kViewKind = 18;
  static constexpr int kRepaintMs = 200;

  explicit CTermView(CBrevantDisplayDoc* document, QWidget* parent = nullptr);
  ~CTermView() override;

  void onUpdate(int hint, CMyObject* object) override;
  TerminalScreen& screen() { return m_screen; }
  // Empties the text (command 32821; also when a work mode is applied).
  void clearText();
  // Starts saving to this file, or stops when saving (command 32823 without the file chooser).
  bool toggleSaving(const QString& path = QString());
  // Puts pending changes on the screen now (the repaint timer does it otherwise).
  void flush();
  void setPrompt(IPrompt* prompt) { m_prompt = prompt; }
  QMenu* makeMenu();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void chooseSaveFile();

  CBrevantDisplayDoc* m_document;
  IPrompt* m_prompt = nullptr;
  TerminalScreen m_screen;
  QTimer m_repaint;
};
