#pragma once
// Lets the operator pick a mount point from the caster's source table and give the credentials:
// the source table dialog in the program, an answer in code in the tests.
#include <QList>
#include <QString>
#include <QStringList>

struct NtripLogin {
  QString mountPoint;
  QString user;
  QString password;
};

class ISourceTableChooser {
 public:
  virtual ~ISourceTableChooser() = default;
  // records: the "STR" records split at ";"; login comes in with the mount point and user to
  // offer (those of the last session) and goes out with the choice; false when the operator cancelled.
  virtual bool choose(const QList<QStringList>& records, NtripLogin* login) = 0;
};
