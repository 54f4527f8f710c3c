#pragma once
// The terminal view's content without the widget: every chunk goes to the save file at once (raw,
// whatever the display mode) and becomes text (ASCII or hex) in a bounded text; the widget takes
// the changes in batches (a few repaints a second), so a fast receiver cannot flood it.
#include <QByteArray>
#include <QFile>
#include <QString>

class TerminalScreen {
 public:
  enum Mode { Ascii = 0, Hex = 1 };
  // The text is emptied before a chunk is added once it is longer than this.
  static constexpr int kMaxText = 10000;
  // A chunk longer than this never reaches the view.
  static constexpr int kMaxChunk = 65536;

  struct Update {
    bool replace = false;  // the widget's text becomes `text`; otherwise `text` is appended
    QString text;
  };

  void addChunk(const QByteArray& bytes);
  void clear();
  Mode mode() const { return m_mode; }
  void setMode(Mode mode) { m_mode = mode; }
  void toggleMode() { m_mode = m_mode == Ascii ? Hex : Ascii; }
  const QString& text() const { return m_text; }

  // What changed since the last call; dirty() says whether anything did.
  bool dirty() const { return m_replace || !m_appended.isEmpty(); }
  Update takeUpdate();

  // Saving: the file is created empty (an existing one is replaced); false with `error` on failure.
  bool startSaving(const QString& path, QString* error = nullptr);
  void stopSaving();
  bool isSaving() const { return m_save.isOpen(); }
  QString savePath() const { return m_save.fileName(); }
  // Bytes written to the save file so far, and whether a write fell short (disk full ...).
  qint64 savedBytes() const { return m_savedBytes; }
  bool saveFailed() const { return m_saveFailed; }

 private:
  Mode m_mode = Ascii;
  QString m_text;
  QString m_appended;
  bool m_replace = false;
  QFile m_save;
  qint64 m_savedBytes = 0;
  bool m_saveFailed = false;
};
