/*
 * Stands in for the work-mode prompt in tests. Every dialog method returns a public field that the
 * test set beforehand, and records what it was shown or counts how often it was opened. An empty
 * optional plays a value the user did not give. askYesNo and choosePort also write a reason
 * through the missing pointer when one is passed; the other methods ignore it. SetPosition is a
 * position source whose fix is used up by its first take.
 */
#pragma once
// Answers the work-mode engine's questions and dialogs from values set by the test, and records
// what was shown. An unset value is "missing", as in melvane-workmode.
#include <QStringList>
#include <optional>

#include "terminal/IWorkmodePrompt.h"

class ScriptedWorkmodePrompt : public IWorkmodePrompt {
 public:
  void showMessage(const QString& text) override { messages << text; }
  void showError(const QString& text) override { errors << text; }
  std::optional<bool> askYesNo(const QString& question, QString* missing) override {
    questions << question;
    // Only an unset answer fills the reason; false is a real answer, not a missing value.
    if (!answer && missing) *missing = QStringLiteral("no answer");
    return answer;
  }
  std::optional<GeoPosition> fixPosition(const GeoPosition& initial,
                                         const std::function<std::optional<GeoPosition>()>& fetch,
                                         QString*) override {
    ++positionDialogs;
    shownPosition = initial;
    // With pressFetch set, a position from fetch wins; if fetch yields none, the scripted or
    // initial position is used instead.
    if (pressFetch)
      if (auto f = fetch()) return f;
    // Falls back to initial, so this dialog never returns empty; pjkParameters does the same.
    return position ? position : initial;
  }
  std::optional<PjkParameters> pjkParameters(const PjkParameters& initial, QString*) override {
    ++pjkDialogs;
    shownPjk = initial;
    return pjk ? pjk : initial;
  }
  std::optional<QString> choosePort(QString* missing) override {
    if (!port && missing) *missing = QStringLiteral("no port");
    return port;
  }
  std::optional<QString> chooseBaudRate(QString*) override { return baud; }
  std::optional<WorkmodeCommandBuilder::OutputChoices> selectOutput(QString*) override {
    // All three set-up dialogs add to the one dialogs counter.
    ++dialogs;
    return output;
  }
  std::optional<WorkmodeCommandBuilder::BaseChoices> baseSetup(QString*) override {
    ++dialogs;
    return base;
  }
  std::optional<WorkmodeCommandBuilder::RoverChoices> roverSetup(QString*) override {
    ++dialogs;
    return rover;
  }

  QStringList messages, errors, questions;
  std::optional<bool> answer;
  std::optional<GeoPosition> position;
  bool pressFetch = false;
  GeoPosition shownPosition;
  int positionDialogs = 0;
  std::optional<PjkParameters> pjk;
  PjkParameters shownPjk;
  int pjkDialogs = 0;
  std::optional<QString> port;
  // These defaults let the rate and set-up dialogs succeed; resetting one to nullopt makes that
  // dialog return empty.
  std::optional<QString> baud = QStringLiteral("115200");
  std::optional<WorkmodeCommandBuilder::OutputChoices> output = WorkmodeCommandBuilder::OutputChoices{};
  std::optional<WorkmodeCommandBuilder::BaseChoices> base = WorkmodeCommandBuilder::BaseChoices{};
  std::optional<WorkmodeCommandBuilder::RoverChoices> rover = WorkmodeCommandBuilder::RoverChoices{};
  int dialogs = 0;
};

// A position source whose fix the test sets; taking it makes it stale.
class SetPosition : public IPositionSource {
 public:
  // Hands out the fix once; takes counts every call, including those that return empty.
  std::optional<GeoPosition> takeFreshFix() override {
    auto f = fix;
    fix.reset();
    ++takes;
    return f;
  }
  std::optional<GeoPosition> fix;
  int takes = 0;
};
