#include "CReceiverWorkmode.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/DocumentPositionSource.h"
#include "core/MainFrameCore.h"
#include "gui/CWorkmodeEditor.h"
#include "gui/DialogWorkmodePrompt.h"
#include "links/QtTimerFactory.h"
#include "platform/IPrompt.h"
#include "terminal/WorkmodeFolders.h"
#include "terminal/WorkmodeScriptEngine.h"

CReceiverWorkmode::CReceiverWorkmode(MainFrameCore* frame, CBrevantDisplayDoc* document, const Options& options,
                                     QWidget* parent)
    : QDialog(parent), m_frame(frame), m_options(options) {
  setWindowTitle(tr("Receiver Work Mode"));
  if (m_options.workingDirectory.isEmpty()) m_options.workingDirectory = WorkmodeFolders::prepare();
  m_dialogs = std::make_unique<DialogWorkmodePrompt>(this);
  m_positions = std::make_unique<DocumentPositionSource>(document);
  WorkmodeScriptEngine::Services s;
  s.timers = m_options.timers ? m_options.timers : &QtTimerFactory::instance();
  s.prompt = m_options.prompt ? m_options.prompt : m_dialogs.get();
  s.position = m_positions.get();
  if (m_frame)
    s.send = [this](const QByteArray& b) {
      return m_frame->writeRaw(reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<int>(b.size()));
    };
  m_engine = std::make_unique<WorkmodeScriptEngine>(s);
  m_engine->setWorkingDirectory(m_options.workingDirectory);
  m_engine->setChangedHandler([this] { engineChanged(); });
  m_engine->setNoticeHandler([this](const QString& t) { note(t); });
  m_engine->setFinishedHandler([this](bool ok) {
    note(ok ? tr("Applied.") : tr("Stopped."));
    updateButtons();
    m_list->setFocus();
  });

  m_list = new QListWidget;
  // Its rows are the work-mode files' names (data, shown as the user named them).
  m_list->setObjectName(QStringLiteral("WorkModeFiles"));
  m_list->setSortingEnabled(true);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_progress = new QProgressBar;
  m_progress->setValue(0);
  m_wait = new QLabel;
  m_wait->setWordWrap(true);
  m_notices = new QPlainTextEdit;
  m_notices->setReadOnly(true);
  m_notices->setMaximumBlockCount(500);
  m_notices->setFixedHeight(90);
  m_add = new QPushButton(tr("Add"));
  m_delete = new QPushButton(tr("Delete"));
  m_edit = new QPushButton(tr("Edit"));
  m_apply = new QPushButton(tr("Apply"));
  m_stop = new QPushButton(tr("Stop"));
  m_exit = new QPushButton(tr("Exit"));
  connect(m_add, &QPushButton::clicked, this, &CReceiverWorkmode::addMode);
  connect(m_delete, &QPushButton::clicked, this, &CReceiverWorkmode::deleteMode);
  connect(m_edit, &QPushButton::clicked, this, &CReceiverWorkmode::editMode);
  connect(m_apply, &QPushButton::clicked, this, &CReceiverWorkmode::applyMode);
  connect(m_stop, &QPushButton::clicked, this, [this] { m_engine->stop(tr("Stopped by the operator.")); });
  connect(m_exit, &QPushButton::clicked, this, &CReceiverWorkmode::reject);
  connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
    m_progress->setValue(0);
    updateButtons();
  });
  connect(m_list, &QListWidget::itemDoubleClicked, this, &CReceiverWorkmode::applyMode);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {m_add, m_delete, m_edit, m_apply, m_stop, m_exit}) buttons->addWidget(b);
  buttons->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(m_list, 1);
  top->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_progress);
  layout->addWidget(m_wait);
  layout->addWidget(m_notices);
  resize(560, 460);

  m_store.load(m_options.workingDirectory);
  if (!m_store.folderExists())
    note(tr("No work-mode folder %1: the list is empty.").arg(QDir::toNativeSeparators(m_store.folder())));
  refill();
}

CReceiverWorkmode::~CReceiverWorkmode() { m_engine->stop(); }

void CReceiverWorkmode::note(const QString& text) { m_notices->appendPlainText(text); }

void CReceiverWorkmode::refill() {
  const QString selected = m_list->currentItem() ? m_list->currentItem()->text() : QString();
  m_list->clear();
  for (auto it = m_store.modes().cbegin(); it != m_store.modes().cend(); ++it) m_list->addItem(it.key());
  if (!selected.isEmpty()) selectMode(selected);
  updateButtons();
}

void CReceiverWorkmode::selectMode(const QString& name) {
  const auto items = m_list->findItems(name, Qt::MatchExactly);
  if (!items.isEmpty()) m_list->setCurrentItem(items.first());
  updateButtons();
}

void CReceiverWorkmode::updateButtons() {
  const bool applying = m_engine->isApplying();
  const bool selected = !m_list->selectedItems().isEmpty();
  m_list->setEnabled(!applying);
  m_add->setEnabled(!applying);
  m_delete->setEnabled(!applying && selected);
  m_edit->setEnabled(!applying && selected);
  m_apply->setEnabled(!applying && selected);
  m_stop->setEnabled(applying);
}

void CReceiverWorkmode::engineChanged() {
  m_apply->setText(m_engine->buttonText());
  m_progress->setRange(0, std::max(1, m_engine->total()));
  m_progress->setValue(m_engine->progress());
  m_wait->setText(m_engine->waitReason());
  updateButtons();
}

bool CReceiverWorkmode::runEditor(QString* name, QString* text) {
  if (m_options.editor) return m_options.editor(name, text);
  CWorkmodeEditor editor(this);
  editor.setValues(*name, *text);
  if (editor.exec() != QDialog::Accepted) return false;
  *name = editor.name();
  *text = editor.text();
  return true;
}

void CReceiverWorkmode::addMode() {
  QString name, text;
  if (!runEditor(&name, &text)) return;
  QString error;
  if (!m_store.save(name, text, &error)) note(error);
  refill();
  selectMode(name);
  m_list->setFocus();
}

void CReceiverWorkmode::editMode() {
  if (!m_list->currentItem()) return;
  QString name = m_list->currentItem()->text();
  QString text = m_store.modes().value(name);
  if (!runEditor(&name, &text)) return;
  QString error;
  if (!m_store.save(name, text, &error)) note(error);
  refill();
  selectMode(name);
}

void CReceiverWorkmode::deleteMode() {
  if (!m_list->currentItem()) return;
  const QString name = m_list->currentItem()->text();
  const QString question = tr("Delete %1?").arg(name);
  const bool ok = m_options.questions
                      ? m_options.questions->ask(question, IPrompt::OkCancel) == IPrompt::AnswerOk
                      : QMessageBox::warning(this, QStringLiteral("Melvane"), question,
                                             QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
  if (!ok) return;
  QString error;
  if (!m_store.remove(name, &error)) note(error);
  refill();
}

void CReceiverWorkmode::applyMode() {
  if (!m_list->currentItem() || m_engine->isApplying()) return;
  m_notices->clear();
  const QString name = m_list->currentItem()->text();
  note(tr("Applying %1").arg(name));
  m_engine->start(m_store.modes().value(name));
  engineChanged();
}

void CReceiverWorkmode::reject() {
  // Closing the dialog ends an application in progress and closes the run log.
  m_engine->stop();
  QDialog::reject();
}
