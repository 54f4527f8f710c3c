#include "rinex/LocalFileConversion.h"

#include "rinex/CRinexConverter.h"
#include "rinex/IConvertProgress.h"
#include "rinex/RinexConvertSettings.h"
#include "rinex/XRinex.h"

namespace {

class RowProgress : public IConvertProgress {
 public:
  RowProgress(LocalFileConversion::IRowProgress* p, int row, const std::function<void()>& pump)
      : m_p(p), m_row(row), m_pump(pump) {}
  void onMarker(const std::string& name, double h) override {
    if (m_p) m_p->onMarker(m_row, QString::fromStdString(name), h);
  }
  void onNavigationRecords(int count) override {
    if (m_p) m_p->onEphemeris(m_row, count);
  }
  void onEpochs(int written, double) override {
    if (m_p) m_p->onEpoch(m_row, written);
    if (m_pump) m_pump();
  }
  void onMessage(const std::string& text) override {
    if (m_p) m_p->onMessage(m_row, QString::fromStdString(text));
  }

 private:
  LocalFileConversion::IRowProgress* m_p;
  int m_row;
  const std::function<void()>& m_pump;
};

// Systems selected by the signal bits of the mask (GPS 0-3, GLONASS 4-5, BDS 6-8 and 12-14, Galileo 9-11).
bool anySystem(std::uint32_t mask) { return (mask & 0x7FFFu) != 0; }

}  // namespace

LocalFileConversion::LocalFileConversion(XRinex& rinex, IRowProgress* progress, std::function<void()> pump)
    : m_rinex(rinex), m_progress(progress), m_pump(std::move(pump)) {}

QString LocalFileConversion::settingsProblem() const {
  const std::uint32_t mask = m_rinex.rinexCheckOutObs();
  // A mask never stored (0) refuses to run until the settings are saved once.
  if (mask == 0 || !anySystem(mask)) return QString::fromLatin1(CRinexConverter::kTextNoSystem);
  return {};
}

std::vector<LocalFileConversion::RowResult> LocalFileConversion::convert(const std::vector<Row>& rows) {
  std::vector<RowResult> results(rows.size());
  const QString problem = settingsProblem();
  if (!problem.isEmpty()) {
    for (RowResult& r : results) r.error = problem;
    return results;
  }
  CRinexConverter::Options base = RinexConvertSettings::fromSettings(m_rinex);
  base.referenceWeek = m_referenceWeek;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    RowResult& r = results[i];
    // The library is bound for each file and released after it.
    if (!m_rinex.connectLibrary()) {
      r.error = m_rinex.lastError();
      continue;
    }
    CRinexConverter converter(m_rinex.receiverDecode(), m_rinex.rinexFormat());
    RowProgress progress(m_progress, static_cast<int>(i), m_pump);
    converter.setProgress(&progress);
    CRinexConverter::Options o = base;
    o.reduceBannerHeight = RinexConvertSettings::heightReducer(m_rinex);
    o.markerName = rows[i].marker.trimmed().toStdString();
    bool ok = false;
    const double h = rows[i].antennaHeight.trimmed().toDouble(&ok);
    o.antennaHeight = ok ? h : 0.0;
    const CRinexConverter::Result c = converter.convert(rows[i].path.toStdString(), o);
    m_rinex.releaseLibrary();
    r.converted = c.converted;
    r.error = QString::fromStdString(c.error);
    r.epochs = c.epochs;
    r.navigationRecords = c.navigationRecords;
    r.outputs = c.outputs;
    if (m_pump) m_pump();
  }
  return results;
}
