#pragma once
// The "Rinex > Binex" dialog (command 32875, "Rinex转Binex"): input, temporary and output file,
// each with a "..." chooser, the log of the converter runs, and Convert (enabled when all three
// paths are set) and Cancel. The runs themselves are RinexToBinexJob's: the converter works in
// processes of its own while the window stays responsive, its output growing in the log.
#include <QDialog>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class RinexToBinexJob;

class CRinexToBinexDlg : public QDialog {
  Q_OBJECT

 public:
  // programDir: where the converter is looked for first (the program's folder unless given).
  explicit CRinexToBinexDlg(QWidget* parent = nullptr, const QString& programDir = QString());
  ~CRinexToBinexDlg() override;

  // Which file the "..." buttons give (0 input, 1 temporary, 2 output): file dialogs unless replaced.
  void setFileChooser(std::function<QString(int which)> chooser) { m_choose = std::move(chooser); }
  // How a message is shown (a message box unless replaced).
  void setMessageSink(std::function<void(const QString&)> sink) { m_message = std::move(sink); }

  // The "..." buttons' work, for the window tests.
  void chooseInput(const QString& path);
  void chooseTemporary(const QString& path);
  void chooseOutput(const QString& path);

  QLineEdit* inputEdit() const { return m_input; }
  QLineEdit* temporaryEdit() const { return m_temporary; }
  QLineEdit* outputEdit() const { return m_output; }
  QPlainTextEdit* logView() const { return m_log; }
  QPushButton* convertButton() const { return m_convert; }
  RinexToBinexJob* job() const { return m_job; }

 public slots:
  void convert();

 private:
  void updateEnabling();

  QLineEdit* m_input = nullptr;
  QLineEdit* m_temporary = nullptr;
  QLineEdit* m_output = nullptr;
  QPlainTextEdit* m_log = nullptr;
  QPushButton* m_convert = nullptr;
  QPushButton* m_cancel = nullptr;
  RinexToBinexJob* m_job = nullptr;
  std::function<QString(int)> m_choose;
  std::function<void(const QString&)> m_message;
};
