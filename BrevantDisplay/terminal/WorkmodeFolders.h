#pragma once
// Where the work modes and their run logs live. A user's work modes are data of the user, not of
// the folder the program happens to be started in: they live in the user's data location
// ("<data>/Brevant Solution/Melvane/workmodes", the run logs in ".../log"), made when missing,
// and on the first start the work modes shipped with the program are copied there (never over a
// file of the user). A "workmodes" folder with work modes in the current directory, where older
// versions kept them, is still used as it is.
#include <QString>

class WorkmodeFolders {
 public:
  // The directory that holds "workmodes" and "log": `currentDir` when its "workmodes" folder
  // holds work modes, else `dataDir`. Makes both sub-folders when missing (where it can) and,
  // when `dataDir`'s "workmodes" folder is new, copies the "*.txt" files of `templatesDir` into
  // it. Empty arguments stand for the current directory, the user's data location and the
  // shipped templates.
  static QString prepare(const QString& currentDir = QString(), const QString& dataDir = QString(),
                         const QString& templatesDir = QString());

  // The program's data location, the same for the program and the command-line tools.
  static QString userDataDir();
  // The work modes shipped with the program (share/melvane/workmodes, or beside the program in
  // the build tree).
  static QString shippedTemplatesDir();
  // Copies every "*.txt" of `from` into `to` that `to` does not hold yet; returns how many.
  static int copyTemplates(const QString& from, const QString& to);
};
