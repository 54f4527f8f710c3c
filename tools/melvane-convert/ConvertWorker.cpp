#include "ConvertWorker.h"

#include <QCoreApplication>
#include <cstdio>
#include <string>

#include "rinex/IConvertProgress.h"
#include "rinex/RinexConvertSettings.h"
#include "rinex/XRinex.h"

namespace {

std::string oneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return s;
}

class WorkerProgress : public IConvertProgress {
 public:
  void onEpochs(int written, double fraction) override {
    std::printf("progress %.4f %d\n", fraction, written);
    std::fflush(stdout);
  }
  void onMessage(const std::string& text) override {
    std::printf("message %s\n", oneLine(text).c_str());
    std::fflush(stdout);
  }
};

}  // namespace

int runConvertWorker(const QString& input, const CRinexConverter::Options& options) {
  XRinex rinex(QCoreApplication::applicationDirPath());
  if (!rinex.connectLibrary()) {
    std::printf("error the decoding library cannot be used: %s\n", oneLine(rinex.lastError().toStdString()).c_str());
    return 2;
  }
  CRinexConverter converter(rinex.receiverDecode(), rinex.rinexFormat());
  WorkerProgress progress;
  converter.setProgress(&progress);
  // A raw file's banner height is reduced through the stored antenna catalogue, as the program does.
  CRinexConverter::Options o = options;
  o.reduceBannerHeight = RinexConvertSettings::heightReducer(rinex);
  const CRinexConverter::Result r = converter.convert(input.toStdString(), o);
  if (!r.converted) {
    std::printf("error %s\n", oneLine(r.error).c_str());
    return 1;
  }
  std::string outs;
  for (const std::string& o : r.outputs) outs += "\t" + o;
  std::printf("done %d %d%s\n", r.epochs, r.navigationRecords, outs.c_str());
  std::fflush(stdout);
  return 0;
}
