#include "CCurveShowSetDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <memory>

#include "CurveStore.h"

CCurveShowSetDlg::CCurveShowSetDlg(CurveStore& store, std::function<void()> redraw, QWidget* parent)
    : QDialog(parent), m_store(store), m_redraw(std::move(redraw)) {
  setObjectName(QStringLiteral("CurveSettingsDialog"));
  setWindowTitle(tr("Curve Display Settings"));
  setModal(false);
  auto* layout = new QGridLayout(this);
  const auto group = [this](const QString& title, QButtonGroup*& buttons,
                            std::initializer_list<std::pair<int, const char*>> items, int columns) {
    auto* box = new QGroupBox(title, this);
    auto* grid = new QGridLayout(box);
    buttons = new QButtonGroup(this);
    int i = 0;
    for (const auto& [id, text] : items) {
      auto* b = new QRadioButton(tr(text), box);
      b->setObjectName(QStringLiteral("Radio%1").arg(id));
      buttons->addButton(b, id);
      grid->addWidget(b, i / columns, i % columns);
      ++i;
    }
    connect(buttons, &QButtonGroup::idClicked, this, [this] { storeFromControls(); });
    return box;
  };
  layout->addWidget(group(tr("Curve"), m_kinds,
                          {{1101, QT_TR_NOOP("Position")}, {1102, QT_TR_NOOP("Velocity")}, {1103, QT_TR_NOOP("Attitude")}, {1104, QT_TR_NOOP("Satellites (main)")}, {1114, QT_TR_NOOP("Satellites (secondary)")}}, 5),
                    0, 0, 1, 2);
  layout->addWidget(group(tr("Type"), m_types, {{1105, QT_TR_NOOP("SNR")}, {1106, QT_TR_NOOP("Elevation")}}, 2), 1, 0);
  layout->addWidget(group(tr("System"), m_systems,
                          {{1108, "GPS"}, {1109, "GLONASS"}, {1110, "BDS"}, {1111, "GAL"}, {1112, "WAAS"}}, 5),
                    1, 1);
  auto* signalBox = new QGroupBox(tr("Signal"), this);
  auto* signalRow = new QHBoxLayout(signalBox);
  static const char* const names[3] = {"L1/B1", "L2/B2", "L5/B3"};
  static const int ids[3] = {1099, 1100, 1107};
  for (int i = 0; i < 3; ++i) {
    m_signals[i] = new QCheckBox(QString::fromLatin1(names[i]), signalBox);
    m_signals[i]->setObjectName(QStringLiteral("Check%1").arg(ids[i]));
    signalRow->addWidget(m_signals[i]);
    connect(m_signals[i], &QCheckBox::toggled, this, [this] { storeFromControls(); });
  }
  layout->addWidget(signalBox, 2, 0, 1, 2);
  auto* offlineBox = new QGroupBox(tr("Post-processing Import"), this);
  auto* offlineRow = new QHBoxLayout(offlineBox);
  m_offline = new QCheckBox(tr("On"), offlineBox);
  m_path = new QLineEdit(offlineBox);
  m_path->installEventFilter(this);
  m_process = new QPushButton(tr("Process"), offlineBox);
  m_progress = new QLabel(QStringLiteral("0.00%"), offlineBox);
  m_progress->setMinimumWidth(110);
  offlineRow->addWidget(m_offline);
  offlineRow->addWidget(m_path, 1);
  offlineRow->addWidget(m_process);
  offlineRow->addWidget(m_progress);
  layout->addWidget(offlineBox, 3, 0, 1, 2);

  connect(m_offline, &QCheckBox::toggled, this, [this](bool on) {
    if (m_loading) return;
    m_store.setOffline(on);
    if (on) {
      m_timer.start(300);
    } else {
      m_timer.stop();
      m_progress->setText(QStringLiteral("0.00%"));
    }
    updateEnabled();
    if (m_redraw) m_redraw();
  });
  connect(m_process, &QPushButton::clicked, this, [this] { startImport(); });
  connect(&m_timer, &QTimer::timeout, this, [this] {
    showProgress();
    // The pane follows the import as it fills the store.
    if (importRunning() && m_redraw) m_redraw();
  });
  loadFromStore();
}

CCurveShowSetDlg::~CCurveShowSetDlg() {
  if (m_worker) {
    m_worker->wait();
    delete m_worker;
  }
}

void CCurveShowSetDlg::loadFromStore() {
  m_loading = true;
  const int kind = m_store.kind();
  const int kindId = kind == 0 ? 1101 : kind == 1 ? 1102 : kind == 3 ? 1103 : kind == 4 ? 1104 : 1114;
  if (auto* b = m_kinds->button(kindId)) b->setChecked(true);
  const unsigned o = m_store.options();
  if (auto* b = m_types->button(o & CurveStore::OptElevation ? 1106 : 1105)) b->setChecked(true);
  for (int bit = 2; bit <= 6; ++bit)
    if (o & (1u << bit))
      if (auto* b = m_systems->button(1108 + bit - 2)) b->setChecked(true);
  for (int i = 0; i < 3; ++i) m_signals[i]->setChecked(o & (CurveStore::OptL1 << i));
  m_offline->setChecked(m_store.offline());
  m_loading = false;
  updateEnabled();
}

void CCurveShowSetDlg::storeFromControls() {
  if (m_loading) return;
  static const int kinds[] = {1101, 1102, 1103, 1104, 1114};
  static const int values[] = {0, 1, 3, 4, 5};
  for (int i = 0; i < 5; ++i)
    if (m_kinds->checkedId() == kinds[i]) m_store.setKind(values[i]);
  unsigned o = 0;
  o |= m_types->checkedId() == 1106 ? CurveStore::OptElevation : CurveStore::OptCn0;
  const int system = m_systems->checkedId();
  if (system >= 1108 && system <= 1112) o |= 1u << (2 + system - 1108);
  for (int i = 0; i < 3; ++i)
    if (m_signals[i]->isChecked()) o |= CurveStore::OptL1 << i;
  m_store.setOptions(o);
  updateEnabled();
  if (m_redraw) m_redraw();
}

void CCurveShowSetDlg::updateEnabled() {
  const int kind = m_store.kind();
  const bool satellites = kind == 4 || kind == 5;
  for (QAbstractButton* b : m_types->buttons()) b->setEnabled(satellites);
  for (QAbstractButton* b : m_systems->buttons()) b->setEnabled(satellites);
  for (QCheckBox* c : m_signals) c->setEnabled(m_store.options() & CurveStore::OptCn0);
  m_path->setEnabled(m_offline->isChecked());
  m_process->setEnabled(m_offline->isChecked() && !m_path->text().isEmpty() && !importRunning());
}

void CCurveShowSetDlg::setPath(const QString& path) {
  m_path->setText(path);
  updateEnabled();
}

bool CCurveShowSetDlg::eventFilter(QObject* watched, QEvent* event) {
  // A click into the path edit opens the chooser (focus by keyboard or by the window does not).
  if (watched == m_path && event->type() == QEvent::FocusIn && m_path->isEnabled() &&
      static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
    const QString path = QFileDialog::getOpenFileName(this, QString(), m_path->text());
    if (!path.isEmpty()) setPath(path);
    m_process->setFocus();
  }
  return QDialog::eventFilter(watched, event);
}

bool CCurveShowSetDlg::importRunning() const { return m_worker && m_worker->isRunning(); }

QString CCurveShowSetDlg::progressText() const { return m_progress->text(); }

void CCurveShowSetDlg::showProgress() { m_progress->setText(m_store.progressText()); }

bool CCurveShowSetDlg::startImport() {
  if (importRunning() || m_store.busy()) {
    m_message = CurveStore::importMessage(CurveStore::Busy);
    m_progress->setText(m_message);
    return false;
  }
  if (m_worker) {
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
  }
  const QString path = m_path->text();
  if (path.isEmpty()) return false;
  m_process->setEnabled(false);
  if (!m_timer.isActive()) m_timer.start(300);
  auto result = std::make_shared<int>(CurveStore::Imported);
  m_worker = QThread::create([this, path, result] { *result = m_store.importFile(path); });
  connect(m_worker, &QThread::finished, this, [this, result] {
    showProgress();
    m_message = CurveStore::importMessage(CurveStore::ImportResult(*result));
    if (*result != CurveStore::Imported) m_progress->setText(m_message);
    updateEnabled();
    if (m_redraw) m_redraw();
    emit importFinished(*result);
  });
  m_worker->start();
  return true;
}
