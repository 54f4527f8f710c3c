#include "firmware/CFirmwareUpdateDlg.h"

#include "core/MainFrameCore.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

CFirmwareUpdateDlg::CFirmwareUpdateDlg(MainFrameCore* frame, CDownloadManager* files, bool serialLink,
                                       std::function<void(int)> setBaud, QWidget* parent, ITimerFactory* timers)
    : QDialog(parent),
      m_updater(std::make_unique<FirmwareUpdater>(frame, frame ? frame->clock() : nullptr, files, timers)),
      m_path(new QLineEdit(this)),
      m_chooseButton(new QPushButton(tr("Firmware..."), this)),
      m_progress(new QProgressBar(this)),
      m_status(new QLabel(this)),
      m_boot(new QCheckBox(QStringLiteral("Boot < 2.8"), this)),
      m_start(new QPushButton(tr("Update"), this)),
      m_cancel(new QPushButton(tr("Cancel"), this)),
      m_caption(tr("Firmware Update")) {
  setWindowTitle(m_caption);
  auto* grid = new QGridLayout(this);
  m_path->setReadOnly(true);
  grid->addWidget(m_path, 0, 0);
  grid->addWidget(m_chooseButton, 0, 1);
  m_progress->setRange(0, 100);
  grid->addWidget(m_progress, 1, 0, 1, 2);
  m_status->setWordWrap(true);
  m_status->setMinimumHeight(40);
  grid->addWidget(m_status, 2, 0, 1, 2);
  m_boot->setEnabled(serialLink);
  grid->addWidget(m_boot, 3, 0);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_start);
  buttons->addWidget(m_cancel);
  grid->addLayout(buttons, 4, 0, 1, 2);

  m_updater->setBaudHandler(std::move(setBaud));
  m_updater->setStatusHandler([this](const QString& text) {
    m_status->setText(text);
    updateButtons();
  });
  m_updater->setProgressHandler([this](int p) { m_progress->setValue(p); });
  m_updater->setTitleHandler([this](const QString& t) { setWindowTitle(t); });
  m_updater->setFinishedHandler([this](bool ok) {
    if (ok) {
      QDialog::accept();
      return;
    }
    setWindowTitle(m_caption);
    updateButtons();
  });
  connect(m_chooseButton, &QPushButton::clicked, this, &CFirmwareUpdateDlg::chooseImage);
  connect(m_start, &QPushButton::clicked, this, &CFirmwareUpdateDlg::start);
  connect(m_cancel, &QPushButton::clicked, this, &CFirmwareUpdateDlg::reject);
  m_choose = [this] {
    return QFileDialog::getOpenFileName(this, QString(), QString(), tr("Firmware Images (*.img);;All Files (*.*)"));
  };
  updateButtons();
  resize(480, 180);
}

CFirmwareUpdateDlg::~CFirmwareUpdateDlg() = default;

void CFirmwareUpdateDlg::chooseImage() {
  const QString path = m_choose ? m_choose() : QString();
  if (path.isEmpty()) return;
  m_updater->chooseImage(path);
  m_path->setText(m_updater->state() == FirmwareUpdater::State::Ready ? path : QString());
  updateButtons();
}

void CFirmwareUpdateDlg::start() {
  m_updater->setBootBelow28(m_boot->isEnabled() && m_boot->isChecked());
  m_updater->start();
  updateButtons();
  // Buttons follow the upload's state as it moves on.
}

void CFirmwareUpdateDlg::updateButtons() {
  const FirmwareUpdater::State state = m_updater->state();
  const bool idle = state == FirmwareUpdater::State::NoImage || state == FirmwareUpdater::State::Ready ||
                    state == FirmwareUpdater::State::Failed;
  m_start->setEnabled(m_updater->canStart() && !m_updater->image().isEmpty());
  m_chooseButton->setEnabled(idle);
  m_cancel->setEnabled(m_updater->canCancel());
}

void CFirmwareUpdateDlg::reject() {
  if (!m_updater->cancel()) return;  // chunks are going out: the receiver must not be left half-written
  QDialog::reject();
}
