#pragma once
// The receiver configuration dialog ("接收机配置"): the receiver's identification and stored
// settings in a two-column list ("Item", "Parameter"), edited in place (a list for the choice rows,
// a text field for the elevation masks), written back with "SJ" (Apply) or set to the factory
// values; it also runs the firmware update, the link setup's baud-rate search and local logging.
#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

#include "configuration/ReceiverSettingsSession.h"
#include "memory/LocalLogger.h"

class CBrevantDisplayDoc;
class IWallClock;
class MainFrameCore;
class QPushButton;
class QTableWidget;

class CReceiverInfoDlg : public QDialog {
  Q_OBJECT

 public:
  struct Hooks {
    // The link setup with the automatic baud-rate search.
    std::function<void()> baudSearch;
    // Changes the serial port's rate (firmware update with "Boot < 2.8"); empty without a serial port.
    std::function<void(int)> setSerialBaud;
    // Local logging started (the logger) or stopped (nullptr): the frame asks before closing.
    std::function<void(LocalLogger*)> loggingChanged;
    // Dialogs run modally: the log selection (returns false on cancel) and the activity dialog
    // (returns when it is closed, true when the user chose to leave the receiver's logs on).
    // Empty: the real dialogs.
    std::function<bool(QStringList* logs, bool* ascii)> selectLogs;
    std::function<bool()> showActivity;
    // A message for the operator ("Invalid path: ...").
    std::function<void(const QString&)> message;
    IWallClock* wallClock = nullptr;
  };

  CReceiverInfoDlg(MainFrameCore* frame, CBrevantDisplayDoc* document, Hooks hooks, QWidget* parent = nullptr);
  ~CReceiverInfoDlg() override;

  // The texts the rows show now (editors included).
  QStringList values() const;
  void setValue(int row, const QString& text);
  // Fills the rows from the last identification (all rows for kAllRows).
  void refreshRows(int row);

  void apply();
  void factorySettings();
  void firmwareUpdate();
  void toggleLocalLog();
  bool isLogging() const { return m_logger.isLogging(); }
  // The activity dialog's status line: the current file, its size and how long logging has run.
  QString loggingStatus() const;

  QTableWidget* table() const { return m_table; }
  QPushButton* localLogButton() const { return m_localLog; }
  ReceiverSettingsSession& session() { return m_session; }

 private:
  void buildRows();

  MainFrameCore* m_frame;
  CBrevantDisplayDoc* m_document;
  Hooks m_hooks;
  ReceiverSettingsSession m_session;
  LocalLogger m_logger;
  QTableWidget* m_table;
  QPushButton* m_localLog;
};
