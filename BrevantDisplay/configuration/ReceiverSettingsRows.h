#pragma once
// The rows of the receiver configuration list: the receiver's identification and its stored
// settings as the last "SI" answer reported them, the texts each setting shows, how each row is
// edited, and the "SJ" commands that write the rows back (Apply) or restore the factory values.
//
// "SJ" writes consecutive status bytes from a position; the positions are those at which the
// "SI" answer reports them: 40 port output mode, 42 internal logging and 43 its period length,
// 49 sampling interval and 50 GPS mask, 56..58 BDS, GLONASS and Galileo masks, 62 correction
// port, 63 correction format, 96 start-up mode.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

struct ReceiverIdentification;

class ReceiverSettingsRows {
 public:
  enum Row {
    Model, SerialNumber, ManufactureDate, Version, Memory, SampleInterval, GpsMask, BdsMask, GlonassMask,
    GalileoMask, DataLog, DataLogSession, PortConfiguration, WorkMode, CorrectionPort, CorrectionFormat, RowCount
  };
  enum class Editor { None, List, Mask };
  // Characters a mask text may hold.
  static const char kMaskCharacters[];

  // Item names, in row order, in the interface language.
  static QString itemName(int row);
  static Editor editor(int row);
  // The texts of a list row, in list order (empty for other rows).
  static QStringList choices(int row);

  // The values shown for an identification answer and the version text of the VERSIONB message.
  static QStringList values(const ReceiverIdentification& id, const QString& versionText);

  // --- Texts and codes ---
  static QStringList intervalTexts();  // "100 Hz" .. "1 m"
  static int intervalCode(const QString& text);  // 15 for an unknown text
  static QString intervalText(int code);         // "5 s" for an unknown code
  static QStringList loggingTexts();
  static QStringList periodTexts();
  static int periodCode(const QString& text);  // 0 for an unknown text
  static QString periodText(int code);         // "手动" for an unknown code
  static QStringList outputModeTexts();
  static QStringList startupTexts();
  static QStringList portTexts();
  static QStringList formatTexts();
  // A list value (stored and compared as the receiver utility gives it) in the interface language.
  static QString displayText(const QString& value);
  // A mask text as a decimal integer, 15 when it holds no number. Masks are elevation angles:
  // values outside 0..90 are written as the nearest of them, never as a wrapped byte.
  static int maskValue(const QString& text);

  // The "SJ" command texts of Apply for the shown values (RowCount texts), then "SJ" and "SI".
  static std::vector<QByteArray> applyCommands(const QStringList& values);
  // The factory settings: the seven parameter commands, then "SJ" and "SI".
  static std::vector<QByteArray> factoryCommands();
};
