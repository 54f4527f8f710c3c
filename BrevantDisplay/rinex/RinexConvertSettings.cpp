#include "rinex/RinexConvertSettings.h"

#include "rinex/CAntenna.h"
#include "rinex/XRinex.h"

namespace RinexConvertSettings {

CRinexConverter::Options fromSettings(const XRinex& s) {
  CRinexConverter::Options o;
  o.versionIndex = s.rinexVersion();
  o.mask = s.rinexCheckOutObs();
  o.allSignals = s.rinexAllSignals();
  o.longNames = s.rinexLongNames();
  o.markerNumber = s.rinexMarkerNumber().toStdString();
  o.countryCode = s.rinexCountryCode().toStdString();
  o.gzip = s.rinexGzip();
  // Bit 31 chooses the collect-then-write flow with smoothing (the default, -1, has it set).
  o.smooth = (s.rinexSmoothRangeObs() & 0x80000000u) != 0;
  o.smoothEpochs = s.rinexSmoothEpochNum();
  o.sampleSeconds = XRinex::sampleRateSeconds(s.rinexSampleRate());
  o.markerNameMethod = s.markerNameMethod();
  o.antennaName = s.antennaName().toStdString();
  o.outputDir = s.pathOfOutput().toStdString();
  return o;
}

std::function<double(double)> heightReducer(XRinex& settings) {
  return [&settings](double h) {
    // Without the catalogue in use the height stays as measured, and the catalogue file is neither
    // read nor created.
    if (settings.stateOfIniFile() != 1) return h;
    settings.loadAntennaSettings();
    const QString name = QStringLiteral("BrevantX");
    if (!settings.catalogue().find(name)) settings.catalogue().add(CAntenna(name, 0.0, 0.0, 0.0));
    const CAntenna* a = settings.catalogue().find(name);
    return XRinex::reduceHeight(h, XRinex::Bottom, a ? *a : CAntenna::unknown());
  };
}

}  // namespace RinexConvertSettings
