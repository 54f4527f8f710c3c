#pragma once
// The work-mode engine's questions and dialogs answered from melvane-workmode's options. A value
// that was not given is reported as missing, naming the option, and the application stops.
#include <QString>
#include <optional>

#include "terminal/IWorkmodePrompt.h"

class OptionPrompt : public IWorkmodePrompt {
 public:
  std::optional<bool> answer;
  std::optional<GeoPosition> position;
  std::optional<QString> port;
  std::optional<QString> baud;
  std::optional<WorkmodeCommandBuilder::BaseChoices> base;
  std::optional<WorkmodeCommandBuilder::OutputChoices> output;

  // "--base rtcm3,msm4": the correction formats (cmr, rtcm23, rtcm3, rtd, msm4, msm5).
  bool parseBase(const QString& text, QString* error);
  // "--output gpgga@1,gpgsv@5": log names of the output selection and their rate in Hz (1, 2, 5, 10).
  bool parseOutput(const QString& text, QString* error);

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
};
