#pragma once
// The frame's commands of the corrections and radios: the correction source dialog (32844), the
// RDX3/5 radio (32896), the Q17 radio board (32854 and 32905) and the Q15 modem settings (32906).
// It also gives the relay its source table dialog and its pane texts.
#include <QObject>
#include <memory>

#include "RDX3/RDX3Mgr.h"

class CMainFrame;
class ISourceTableChooser;

class CorrectionCommands : public QObject {
  Q_OBJECT

 public:
  explicit CorrectionCommands(CMainFrame* frame);
  ~CorrectionCommands() override;

  void openCorrectionSource();
  void openRdx();
  void openQ17Board();
  void openModemSettings();

 private:
  bool write(const QByteArray& bytes);

  CMainFrame* m_frame;
  std::unique_ptr<ISourceTableChooser> m_chooser;
  RDX3Mgr m_radio;  // one for the program
};
