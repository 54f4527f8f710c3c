#pragma once
// "CNB to Rinex" (command 32809) of the local file view: converts the selected files one after
// another with the stored RINEX settings (the same store melvane-convert reads), reporting per row
// the marker, the antenna height, the navigation records ("Ephemeris") and the running epoch count
// ("Epoch"), and letting the window repaint between epochs. A file that fails gets its failure
// text; the others are converted all the same.
#include <QString>
#include <functional>
#include <string>
#include <vector>

class XRinex;

class LocalFileConversion {
 public:
  struct Row {
    QString path;
    QString marker;         // the "Marker" column; replaces the scanned marker when not empty
    QString antennaHeight;  // the "Ant. High" column; replaces the scanned height when above 1e-20
  };
  struct RowResult {
    bool converted = false;
    QString error;  // why not, for the row
    int epochs = 0;
    int navigationRecords = 0;
    std::vector<std::string> outputs;
  };
  // What the view shows while a row converts.
  class IRowProgress {
   public:
    virtual ~IRowProgress() = default;
    virtual void onMarker(int /*row*/, const QString& /*marker*/, double /*antennaHeight*/) {}
    virtual void onEphemeris(int /*row*/, int /*records*/) {}
    virtual void onEpoch(int /*row*/, int /*epochs*/) {}
    virtual void onMessage(int /*row*/, const QString& /*text*/) {}
  };

  // pump: runs pending window events (the view repaints); called once per written epoch.
  LocalFileConversion(XRinex& rinex, IRowProgress* progress = nullptr, std::function<void()> pump = {});

  // The "no system selected" text when the stored mask selects no system; empty when it does.
  QString settingsProblem() const;
  // The GPS week of the settings dialog (CRinexConverter::Options::referenceWeek); 0: none.
  void setReferenceWeek(int week) { m_referenceWeek = week; }
  std::vector<RowResult> convert(const std::vector<Row>& rows);

 private:
  XRinex& m_rinex;
  IRowProgress* m_progress;
  std::function<void()> m_pump;
  int m_referenceWeek = 0;
};
