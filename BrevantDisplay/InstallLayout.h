#pragma once
// Where the program's files are, installed or in the build tree. Installed (Debian package), the
// programs are in <prefix>/bin, the decoding library in <prefix>/lib/melvane and the shipped data
// (antenna catalogue, map page) in <prefix>/share/melvane; in the build tree everything is beside
// the program. A file the user may change (the antenna catalogue) cannot stay in the read-only
// shipped folder: installed, the user's own copy is used, made from the shipped one when missing.
#include <QString>

class InstallLayout {
 public:
  explicit InstallLayout(const QString& programDir);

  bool installed() const { return m_installed; }
  QString libraryDir() const;
  QString dataDir() const;
  // The path of a data file the user may change; installed, `userDir` (the user's data folder,
  // by default the application's data location) holds it, copied from the shipped file once.
  QString writableDataFile(const QString& name, const QString& userDir = QString()) const;

 private:
  QString m_programDir;
  bool m_installed = false;
};
