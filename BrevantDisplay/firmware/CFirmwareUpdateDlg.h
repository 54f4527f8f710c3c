#pragma once
// The firmware update dialog ("固件升级"): choose an image (checked completely before the upload
// button is enabled), upload it with progress, and wait for the receiver to process it. Cancel is
// refused while chunks go out; after a failed upload the dialog stays open for another try.
#include <QDialog>
#include <functional>
#include <memory>

#include "firmware/FirmwareUpdater.h"

class MainFrameCore;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class CFirmwareUpdateDlg : public QDialog {
  Q_OBJECT

 public:
  // serialLink: the link is a serial port (enables "Boot < 2.8"); setBaud changes its rate.
  CFirmwareUpdateDlg(MainFrameCore* frame, CDownloadManager* files, bool serialLink,
                     std::function<void(int)> setBaud = {}, QWidget* parent = nullptr, ITimerFactory* timers = nullptr);
  ~CFirmwareUpdateDlg() override;

  // The image chooser (a file dialog unless replaced, e.g. by a test).
  void setFileChooser(std::function<QString()> chooser) { m_choose = std::move(chooser); }
  void chooseImage();
  FirmwareUpdater& updater() { return *m_updater; }

  QLineEdit* pathEdit() const { return m_path; }
  QPushButton* chooseButton() const { return m_chooseButton; }
  QProgressBar* progressBar() const { return m_progress; }
  QLabel* statusLabel() const { return m_status; }
  QCheckBox* bootBox() const { return m_boot; }
  QPushButton* startButton() const { return m_start; }
  QPushButton* cancelButton() const { return m_cancel; }

 public slots:
  void reject() override;

 private:
  void start();
  void updateButtons();

  std::unique_ptr<FirmwareUpdater> m_updater;
  QLineEdit* m_path;
  QPushButton* m_chooseButton;
  QProgressBar* m_progress;
  QLabel* m_status;
  QCheckBox* m_boot;
  QPushButton* m_start;
  QPushButton* m_cancel;
  QString m_caption;
  std::function<QString()> m_choose;
};
