#pragma once
// "Q15mini-G": the receiver's own modem (caster address, mount points from the receiver's
// SOURCELIST, login) and the messages it outputs. It only builds and sends receiver commands.
#include <QDialog>
#include <QMap>
#include <functional>

#include "configuration/MountPointFetch.h"
#include "decoding/CTrackManager.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class CQ15SetDlg : public QDialog, public ISourceListListener {
  Q_OBJECT

 public:
  using Writer = std::function<bool(const QByteArray&)>;
  // editor: shows the text for "编辑并发送" and returns it edited (empty: cancelled); by default
  // the edit dialog.
  using Editor = std::function<QByteArray(const QByteArray&)>;
  // more: the "more" dialog for a key; false when cancelled. By default the log setting dialog.
  using MoreDialog = std::function<bool(const QString& key, Q15ModemSettings::Output* record)>;

  CQ15SetDlg(CTrackManager* state, Writer write, QWidget* parent = nullptr);
  ~CQ15SetDlg() override;
  void setEditor(Editor editor) { m_editor = std::move(editor); }
  void setMoreDialog(MoreDialog more) { m_more = std::move(more); }
  // Writes a command whose terminal echo hides the password (bytes, echo text).
  using SecretWriter = std::function<bool(const QByteArray&, const QByteArray&)>;
  void setSecretWriter(SecretWriter writer) { m_writeSecret = std::move(writer); }

  void onSourceListChanged() override;
  void getMountPoints();
  void connectModem();
  void sendDirectly();
  void editAndSend();
  void more(const QString& key);
  void tick();

  QLineEdit* addressEdit() const { return m_address; }
  QLineEdit* portEdit() const { return m_port; }
  QLineEdit* userEdit() const { return m_user; }
  QLineEdit* passwordEdit() const { return m_password; }
  QComboBox* mountList() const { return m_mounts; }
  QLabel* statusLine() const { return m_status; }
  QPushButton* getButton() const { return m_get; }
  QCheckBox* box(const QString& key) const { return m_boxes.value(key); }
  QTimer* timer() const { return m_timer; }

 private:
  CTrackManager* m_state;
  Writer m_write;
  SecretWriter m_writeSecret;
  Editor m_editor;
  MoreDialog m_more;
  MountPointFetch m_fetch;
  QLineEdit *m_address, *m_port, *m_user, *m_password;
  QComboBox* m_mounts;
  QLabel* m_status;
  QPushButton *m_get, *m_connect;
  QMap<QString, QCheckBox*> m_boxes;
  QTimer* m_timer;
};
