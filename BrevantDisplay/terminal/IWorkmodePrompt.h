#pragma once
// The questions and set-up dialogs a work-mode script opens. The GUI shows message boxes and the
// set-up dialogs; melvane-workmode answers from its options; tests answer in code. A method that
// cannot give a value returns nullopt and says which option or choice was missing in `missing`:
// the script then stops with that message instead of sending a guess.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "IPositionSource.h"
#include "WorkmodeCommandBuilder.h"

struct PjkParameters {
  double a = 6378245;         // semi-major axis, metres
  double inverseF = 298.3;
  double b0 = 0;              // origin latitude, degrees
  double l0 = 120;            // central meridian, degrees
  double n0 = 0;              // false northing, metres
  double e0 = 500000;         // false easting, metres
};

class IWorkmodePrompt {
 public:
  virtual ~IWorkmodePrompt() = default;
  virtual void showMessage(const QString& text) = 0;
  virtual void showError(const QString& text) = 0;
  // Yes / No question; nullopt when no answer can be given.
  virtual std::optional<bool> askYesNo(const QString& question, QString* missing) = 0;
  // The fixed-position dialog, prepared with `initial`; `fetch` asks the receiver for a fresh fix
  // (its "获取坐标" button) and returns it when one is there.
  virtual std::optional<GeoPosition> fixPosition(const GeoPosition& initial,
                                                 const std::function<std::optional<GeoPosition>()>& fetch,
                                                 QString* missing) = 0;
  virtual std::optional<PjkParameters> pjkParameters(const PjkParameters& initial, QString* missing) = 0;
  virtual std::optional<QString> choosePort(QString* missing) = 0;
  virtual std::optional<QString> chooseBaudRate(QString* missing) = 0;
  virtual std::optional<WorkmodeCommandBuilder::OutputChoices> selectOutput(QString* missing) = 0;
  virtual std::optional<WorkmodeCommandBuilder::BaseChoices> baseSetup(QString* missing) = 0;
  virtual std::optional<WorkmodeCommandBuilder::RoverChoices> roverSetup(QString* missing) = 0;
};
