#pragma once
// "Rinex Convert" (view kind 13): the raw data files ("*.cnb") and RINEX observation files
// ("*.??O") of the work folder, sorted by name, with their banner fields; "转换" (command 32809)
// converts the selected files one after another with the stored settings, showing the navigation
// records and the running epoch count in the "Ephemeris" and "Epoch" columns, and each file's
// failure text in its row. The window keeps repainting while a file converts.
#include <QTableWidget>
#include <QWidget>

#include "IDocumentView.h"

class CBrevantDisplayDoc;
class QAction;

class CFileView : public QWidget, public IDocumentView {
  Q_OBJECT
 public:
  static constexpr int kViewKind = 13;
  static constexpr int kCmdConvert = 32809;
  enum Column { Name, DownloadTime, Size, ReceiverNo, Marker, Model, AntHigh, Ephemeris, Epoch, Columns };

  explicit CFileView(CBrevantDisplayDoc* document, QWidget* parent = nullptr);
  ~CFileView() override;

  void onUpdate(int hint, CMyObject* object) override;
  // Lists the work folder again.
  void refresh();
  // Converts the selected rows; returns how many were converted.
  int convertSelected();
  QTableWidget* table() const { return m_table; }
  QString folder() const;
  // The GPS week of the RINEX settings dialog, kept for the conversions of this view.
  int gpsWeek() const { return m_gpsWeek; }
  void setGpsWeek(int week) { m_gpsWeek = week; }
  static QString caption() { return tr("Rinex Convert"); }

 signals:
  // The settings (32817) and antenna (32889) dialogs are opened by the window that owns them.
  void settingsRequested();
  void antennasRequested();

 private:
  CBrevantDisplayDoc* m_document;
  QTableWidget* m_table;
  QStringList m_paths;
  int m_gpsWeek = 0;
};
