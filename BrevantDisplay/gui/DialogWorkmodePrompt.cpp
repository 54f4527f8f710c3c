#include "DialogWorkmodePrompt.h"

#include <QMessageBox>

#include "terminal/CGetPjkParaDlg.h"
#include "terminal/CGetPositionDlg.h"
#include "terminal/CWorkmodeBaseDlg.h"
#include "terminal/CWorkmodeBaudrateDlg.h"
#include "terminal/CWorkmodePortDlg.h"
#include "terminal/CWorkmodeRoverDlg.h"
#include "terminal/CWorkmodeSelectLogDlg.h"

void DialogWorkmodePrompt::showMessage(const QString& text) {
  QMessageBox::information(m_parent, QStringLiteral("Melvane"), text);
}

void DialogWorkmodePrompt::showError(const QString& text) {
  QMessageBox::critical(m_parent, QStringLiteral("Melvane"), text);
}

std::optional<bool> DialogWorkmodePrompt::askYesNo(const QString& question, QString*) {
  return QMessageBox::question(m_parent, QStringLiteral("Melvane"), question, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

std::optional<GeoPosition> DialogWorkmodePrompt::fixPosition(const GeoPosition& initial,
                                                             const std::function<std::optional<GeoPosition>()>& fetch,
                                                             QString*) {
  CGetPositionDlg dialog(initial, fetch, m_parent);
  dialog.exec();
  return dialog.value();
}

std::optional<PjkParameters> DialogWorkmodePrompt::pjkParameters(const PjkParameters& initial, QString*) {
  CGetPjkParaDlg dialog(initial, m_parent);
  dialog.exec();
  return dialog.value();
}

std::optional<QString> DialogWorkmodePrompt::choosePort(QString*) {
  CWorkmodePortDlg dialog(m_parent);
  dialog.exec();
  return dialog.value();
}

std::optional<QString> DialogWorkmodePrompt::chooseBaudRate(QString*) {
  CWorkmodeBaudrateDlg dialog(m_parent);
  dialog.exec();
  return dialog.value();
}

namespace {
// Runs a set-up dialog; its choices count as cancelled (an empty result) without OK.
template <class Dialog>
auto runSetup(QWidget* parent) {
  Dialog dialog(parent);
  const bool ok = dialog.exec() == QDialog::Accepted;
  auto choices = dialog.choices();
  choices.cancelled = !ok;
  return choices;
}
}  // namespace

std::optional<WorkmodeCommandBuilder::OutputChoices> DialogWorkmodePrompt::selectOutput(QString*) {
  return runSetup<CWorkmodeSelectLogDlg>(m_parent);
}

std::optional<WorkmodeCommandBuilder::BaseChoices> DialogWorkmodePrompt::baseSetup(QString*) {
  return runSetup<CWorkmodeBaseDlg>(m_parent);
}

std::optional<WorkmodeCommandBuilder::RoverChoices> DialogWorkmodePrompt::roverSetup(QString*) {
  return runSetup<CWorkmodeRoverDlg>(m_parent);
}
