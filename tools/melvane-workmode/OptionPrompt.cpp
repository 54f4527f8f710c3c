#include "OptionPrompt.h"

#include <cstdio>

namespace {
template <class T>
std::optional<T> orMissing(const std::optional<T>& value, QString* missing, const QString& why) {
  if (!value && missing) *missing = why;
  return value;
}
}  // namespace

bool OptionPrompt::parseBase(const QString& text, QString* error) {
  static const char* const names[] = {"cmr", "rtcm23", "rtcm3", "rtd", "msm4", "msm5"};
  WorkmodeCommandBuilder::BaseChoices c;
  for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    int found = -1;
    for (int f = 0; f < WorkmodeCommandBuilder::BaseFormatCount; ++f)
      if (item.trimmed().compare(QLatin1String(names[f]), Qt::CaseInsensitive) == 0) found = f;
    if (found < 0) {
      *error = QStringLiteral("--base: unknown format %1 (cmr, rtcm23, rtcm3, rtd, msm4, msm5)").arg(item);
      return false;
    }
    c.formats[static_cast<std::size_t>(found)] = true;
  }
  base = c;
  return true;
}

bool OptionPrompt::parseOutput(const QString& text, QString* error) {
  WorkmodeCommandBuilder::OutputChoices c;
  for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QStringList parts = item.trimmed().split(QLatin1Char('@'));
    const int row = WorkmodeCommandBuilder::outputRows().indexOf(parts[0].toLower());
    const int hz = parts.size() == 2 ? parts[1].toInt() : 1;
    const int rate = hz == 1 ? 0 : hz == 2 ? 1 : hz == 5 ? 2 : hz == 10 ? 3 : -1;
    if (row < 0 || rate < 0 || parts.size() > 2) {
      *error = QStringLiteral("--output: bad item %1 (want LOG@HZ, HZ 1, 2, 5 or 10)").arg(item);
      return false;
    }
    c.rows[static_cast<std::size_t>(row)] = rate;
  }
  output = c;
  return true;
}

void OptionPrompt::showMessage(const QString& text) {
  std::printf("message: %s\n", text.toLocal8Bit().constData());
  std::fflush(stdout);
}

void OptionPrompt::showError(const QString& text) {
  std::fprintf(stderr, "melvane-workmode: %s\n", text.toLocal8Bit().constData());
}

std::optional<bool> OptionPrompt::askYesNo(const QString& question, QString* missing) {
  if (answer) std::printf("question: %s %s\n", question.toLocal8Bit().constData(), *answer ? "yes" : "no");
  return orMissing(answer, missing, QStringLiteral("\"zet ask %1\" needs --answer yes|no").arg(question));
}

std::optional<GeoPosition> OptionPrompt::fixPosition(const GeoPosition&,
                                                     const std::function<std::optional<GeoPosition>()>&,
                                                     QString* missing) {
  // A base position is never guessed: the receiver's own fix is not good enough for a base.
  return orMissing(position, missing, QStringLiteral("\"zet fix position\" needs --position LAT,LON,H"));
}

std::optional<PjkParameters> OptionPrompt::pjkParameters(const PjkParameters& initial, QString*) {
  return initial;  // the values the dialog would show, accepted as they are
}

std::optional<QString> OptionPrompt::choosePort(QString* missing) {
  return orMissing(port, missing, QStringLiteral("\"zet set comport\" needs --port NAME"));
}

std::optional<QString> OptionPrompt::chooseBaudRate(QString* missing) {
  return orMissing(baud, missing, QStringLiteral("\"zet set baudrate\" needs --baud N"));
}

std::optional<WorkmodeCommandBuilder::OutputChoices> OptionPrompt::selectOutput(QString* missing) {
  return orMissing(output, missing, QStringLiteral("\"zet set output\" needs --output LOG@HZ,..."));
}

std::optional<WorkmodeCommandBuilder::BaseChoices> OptionPrompt::baseSetup(QString* missing) {
  if (!base) {
    if (missing) *missing = QStringLiteral("\"zet set base\" needs --base FORMATS (and --port, --baud)");
    return std::nullopt;
  }
  WorkmodeCommandBuilder::BaseChoices c = *base;
  if (port) c.port = *port;
  if (baud) c.baud = *baud;
  return c;
}

std::optional<WorkmodeCommandBuilder::RoverChoices> OptionPrompt::roverSetup(QString* missing) {
  if (missing) *missing = QStringLiteral("\"zet set rover\" needs the rover set-up dialog of the program");
  return std::nullopt;
}
