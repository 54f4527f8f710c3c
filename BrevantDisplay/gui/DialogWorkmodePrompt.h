#pragma once
// The work-mode engine's questions and dialogs as the operator sees them: message boxes and the
// set-up dialogs, run modally over the work-mode dialog. Closing a set-up dialog without OK gives
// an empty result (port and baud rate dialogs: their shown value).
#include <QWidget>

#include "terminal/IWorkmodePrompt.h"

class DialogWorkmodePrompt : public IWorkmodePrompt {
 public:
  explicit DialogWorkmodePrompt(QWidget* parent) : m_parent(parent) {}

  void showMessage(const QString& text) override;
  void showError(const QString& text) override;
  std::optional<bool> askYesNo(const QString& question, QString* missing) override;
  std::optional<GeoPosition> fixPosition(const GeoPosition& initial,
                                         const std::function<std::optional<GeoPosition>()>& fetch,
                                         QString* missing) override;
  std::optional<PjkParameters> pjkParameters(const PjkParameters& initial, QString* missing) override;
  std::optional<QString> choosePort(QString* missing) override;
  std::optional<QString> chooseBaudRate(QString* missing) override;
  std::optional<WorkmodeCommandBuilder::OutputChoices> selectOutput(QString* missing) override;
  std::optional<WorkmodeCommandBuilder::BaseChoices> baseSetup(QString* missing) override;
  std::optional<WorkmodeCommandBuilder::RoverChoices> roverSetup(QString* missing) override;

 private:
  QWidget* m_parent;
};
