#pragma once
// The work modes on disk: one text file per work mode in the folder "workmodes" under the working
// directory, named after the work mode, and the sorted map of names to texts the dialog shows.
#include <QMap>
#include <QString>

class WorkmodeStore {
 public:
  static constexpr int kMaxNameLength = 100;
  static constexpr int kMaxTextLength = 65535;

  // Reads every "*.txt" regular file of workingDirectory/workmodes (at most its first 65,535 bytes,
  // leading white space removed). A missing folder gives an empty map.
  void load(const QString& workingDirectory);
  const QMap<QString, QString>& modes() const { return m_modes; }
  QString folder() const { return m_folder; }
  bool folderExists() const;

  // What the editor keeps of a typed name and text: the name without the forbidden characters,
  // the text without commas and semicolons.
  static QString editorName(const QString& typed);
  static QString editorText(const QString& typed);

  // Sets the map entry and writes the file (created or truncated). The entry stays even when the
  // file cannot be written; the result says whether it was, `error` why not. A name that would not
  // stay inside the folder is refused (no entry).
  bool save(const QString& name, const QString& text, QString* error = nullptr);
  // Removes the entry and deletes its file; false when the file could not be deleted.
  bool remove(const QString& name, QString* error = nullptr);
  // The file of a name ("" when the name is not a safe file name).
  QString filePath(const QString& name) const;

 private:
  QString m_folder;
  QMap<QString, QString> m_modes;
};
