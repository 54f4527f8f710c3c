#pragma once
// "接收机工作模式": the work modes of the "workmodes" folder (list, add, edit, delete) and their
// application through the script engine, with the progress, the line that waits and why, the
// notices of the run, and a Stop button.
#include <QDialog>
#include <functional>
#include <memory>

#include "terminal/WorkmodeStore.h"

class CBrevantDisplayDoc;
class DialogWorkmodePrompt;
class DocumentPositionSource;
class IPrompt;
class ITimerFactory;
class IWorkmodePrompt;
class MainFrameCore;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class WorkmodeScriptEngine;

class CReceiverWorkmode : public QDialog {
  Q_OBJECT
 public:
  struct Options {
    // The folder holding "workmodes" and "log"; "" for the user's (WorkmodeFolders::prepare).
    QString workingDirectory;
    IWorkmodePrompt* prompt = nullptr;    // nullptr: the set-up dialogs and message boxes
    IPrompt* questions = nullptr;         // the delete question; nullptr: a message box
    ITimerFactory* timers = nullptr;      // nullptr: real timers
    // The editor of Add and Edit; by default CWorkmodeEditor. Returns false when cancelled.
    std::function<bool(QString* name, QString* text)> editor;
  };

  CReceiverWorkmode(MainFrameCore* frame, CBrevantDisplayDoc* document, const Options& options,
                    QWidget* parent = nullptr);
  ~CReceiverWorkmode() override;

  WorkmodeStore& store() { return m_store; }
  WorkmodeScriptEngine& engine() { return *m_engine; }
  QListWidget* list() const { return m_list; }
  QPushButton* applyButton() const { return m_apply; }
  QPushButton* stopButton() const { return m_stop; }
  QLabel* waitLine() const { return m_wait; }
  QPlainTextEdit* notices() const { return m_notices; }
  QProgressBar* progress() const { return m_progress; }

  void selectMode(const QString& name);
  void addMode();
  void editMode();
  void deleteMode();
  void applyMode();

 public slots:
  void reject() override;

 private:
  void refill();
  void updateButtons();
  void engineChanged();
  void note(const QString& text);
  bool runEditor(QString* name, QString* text);

  MainFrameCore* m_frame;
  Options m_options;
  WorkmodeStore m_store;
  std::unique_ptr<DialogWorkmodePrompt> m_dialogs;
  std::unique_ptr<DocumentPositionSource> m_positions;
  std::unique_ptr<WorkmodeScriptEngine> m_engine;
  QListWidget* m_list;
  QProgressBar* m_progress;
  QLabel* m_wait;
  QPlainTextEdit* m_notices;
  QPushButton* m_add;
  QPushButton* m_delete;
  QPushButton* m_edit;
  QPushButton* m_apply;
  QPushButton* m_stop;
  QPushButton* m_exit;
};
