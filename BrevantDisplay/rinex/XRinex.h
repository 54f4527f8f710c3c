#pragma once
// Everything the RINEX conversion configures before it runs: the persistent settings (key
// "Software\Brevant Rinex"), the antenna catalogue with the reduction of measured antenna heights,
// and the binding to the decoding library Ketrova3 (its ReceiverDecode and RinexFormat objects,
// checked by the compatibility handshake). One object for the whole run.
#include <QString>
#include <cstdint>
#include <memory>

#include "Ketrova3/Ketrova3.h"
#include "rinex/AntennaCatalogue.h"

class IPrompt;
class LibraryLoader;
class QSettings;

class XRinex {
 public:
  // Antenna height measurement modes.
  enum AntennaMode { PhaseCentre = 0, Bottom = 1, Slant = 2 };

  // The fixed texts of a failed connection.
  static const QString kTextUnregistered;
  static const QString kTextNoInterface;
  static const QString kTextIncompatible;

  // `programDir` is where the program (and, beside it, the library and "Antennas.ini") lives;
  // empty means the folder of the running executable.
  explicit XRinex(const QString& programDir = {});
  ~XRinex();
  XRinex(const XRinex&) = delete;
  XRinex& operator=(const XRinex&) = delete;

  // --- Settings (read fresh at every call; unreadable values give the default) ----------------
  int rinexVersion() const;  // 0 = 2.10, 1 = 2.11, 2 = 3.01, 3 = 3.02, 4 = 3.03, 5 = 3.04, 6 = 3.05
  void setRinexVersion(int v);
  int markerNameMethod() const;
  void setMarkerNameMethod(int v);
  std::uint32_t rinexCheckOutObs() const;  // selection mask; 0 = never set
  void setRinexCheckOutObs(std::uint32_t v);
  std::uint32_t rinexSmoothRangeObs() const;  // bit 31: smoothing on
  void setRinexSmoothRangeObs(std::uint32_t v);
  int rinexSmoothEpochNum() const;
  void setRinexSmoothEpochNum(int v);
  int rinexSampleRate() const;  // index 0..6
  void setRinexSampleRate(int v);
  QString pathOfIni() const;  // the catalogue file; "Antennas.ini" beside the program when unset
  QString storedPathOfIni() const;
  void setPathOfIni(const QString& v);
  QString pathOfInput() const;  // with a trailing separator
  void setPathOfInput(const QString& v);
  QString pathOfOutput() const;
  void setPathOfOutput(const QString& v);
  int stateOfIniFile() const;  // 1 = use the catalogue
  void setStateOfIniFile(int v);
  QString antennaName() const;
  void setAntennaName(const QString& v);
  int modeOfAntMeasurement() const;
  void setModeOfAntMeasurement(int v);
  // Every signal of the receiver family declared, observed or not (off: only the observed ones).
  bool rinexAllSignals() const;
  void setRinexAllSignals(bool v);
  // Long file names (SSSSMRCCC_R_YYYYDDDHHMM_PPU_FFU_DT.rnx) and their marker/receiver number
  // ("00") and country code ("XXX"); off: the short names.
  bool rinexLongNames() const;
  void setRinexLongNames(bool v);
  QString rinexMarkerNumber() const;
  void setRinexMarkerNumber(const QString& v);
  QString rinexCountryCode() const;
  void setRinexCountryCode(const QString& v);
  // Output files compressed with gzip (".gz" appended).
  bool rinexGzip() const;
  void setRinexGzip(bool v);

  static constexpr int kVersionCount = 7;
  static QString versionText(int index);     // "2.10" ... "3.05"
  static int sampleRateSeconds(int index);   // 0 (all epochs), 1, 5, 10, 15, 30, 60
  // The settings store of this program (created per use).
  static std::unique_ptr<QSettings> openSettings();

  // --- Antennas --------------------------------------------------------------------------------
  // Input path, catalogue state, antenna name and mode, then the catalogue itself.
  void loadAntennaSettings();
  AntennaCatalogue& catalogue() { return m_catalogue; }
  const AntennaCatalogue& catalogue() const { return m_catalogue; }
  bool saveCatalogue() const;
  // The measured height reduced to the height written into RINEX, by the stored settings (the
  // catalogue is loaded first when it is not yet, or its path changed).
  double reduceAntennaHeight(double h);
  // The reduction itself: mode 1 h + h0 + h1; mode 2 sign(h) * sqrt(max(h^2 - R0^2, 0)) + h0;
  // mode 0 or no catalogue: h.
  static double reduceHeight(double h, int mode, const CAntenna& antenna, bool useCatalogue = true);

  // --- Library binding -------------------------------------------------------------------------
  // Finds the library (beside the program first, then through the registration store), creates
  // both objects and runs the handshake. A failure shows its text through `prompt` (when given)
  // and leaves nothing connected.
  bool connectLibrary(IPrompt* prompt = nullptr);
  // The same from an entry point already at hand.
  bool connectThrough(KetrovaDllGetClassObjectFn getClassObject, IPrompt* prompt = nullptr);
  void releaseLibrary();
  bool isConnected() const { return m_decode && m_format; }
  IReceiverDecode* receiverDecode() const { return m_decode; }
  IRinexFormat* rinexFormat() const { return m_format; }
  QString lastError() const { return m_lastError; }
  QString libraryPath() const { return m_libraryPath; }

  // Where the library would be loaded from; empty when it is found nowhere.
  QString locateLibrary() const;
  // The library path registered for the ReceiverDecode class; empty when none.
  static QString registeredLibraryPath();
  // The registration store file of this user.
  static QString registrationStorePath();

  QString programDir() const { return m_programDir; }

 private:
  bool fail(const QString& text, IPrompt* prompt);

  QString m_programDir;
  AntennaCatalogue m_catalogue;
  QString m_catalogueLoadedFrom;
  std::unique_ptr<LibraryLoader> m_loader;
  QString m_libraryPath;
  IUnknown* m_decodeUnknown = nullptr;
  IUnknown* m_formatUnknown = nullptr;
  IReceiverDecode* m_decode = nullptr;
  IRinexFormat* m_format = nullptr;
  QString m_lastError;
};
