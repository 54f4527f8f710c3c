#pragma once
// "Ntrip源列表": the caster's mount points with their columns, sorted by mount point; a click on a
// row fills the mount point; user name and password (hidden) complete the login. OK only with a
// mount point.
#include <QDialog>

#include "corrections/ISourceTableChooser.h"

class QLineEdit;
class QTableWidget;

class CNtripSouceTableDlg : public QDialog {
  Q_OBJECT

 public:
  CNtripSouceTableDlg(const QList<QStringList>& records, QWidget* parent = nullptr);
  NtripLogin login() const;
  QTableWidget* table() const { return m_table; }
  QLineEdit* mountPointEdit() const { return m_mount; }
  QLineEdit* userEdit() const { return m_user; }
  QLineEdit* passwordEdit() const { return m_password; }

  void accept() override;

  // The chooser the relay asks: this dialog, shown modally over a parent.
  class Chooser : public ISourceTableChooser {
   public:
    explicit Chooser(QWidget* parent) : m_parent(parent) {}
    bool choose(const QList<QStringList>& records, NtripLogin* login) override;

   private:
    QWidget* m_parent;
  };

 private:
  QTableWidget* m_table;
  QLineEdit* m_mount;
  QLineEdit* m_user;
  QLineEdit* m_password;
};
