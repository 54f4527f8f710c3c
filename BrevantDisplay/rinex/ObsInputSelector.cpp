#include "rinex/ObsInputSelector.h"

#include <cctype>
#include <filesystem>

#include "rinex/HemisphereInputReader.h"
#include "rinex/ObsInputState.h"
#include "rinex/RawInputReader.h"
#include "rinex/RinexInputReader.h"

int ObsInputSelector::kindOf(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".cnb") return ObsInputCodes::KindRaw;
  if (ext.size() >= 4 && ext[3] == 'o') return ObsInputCodes::KindRinex;
  return ObsInputCodes::KindRaw;
}

std::unique_ptr<IObsInputReader> ObsInputSelector::select(ObsInputState& state) {
  if (state.kind == ObsInputCodes::KindRinex) return std::make_unique<RinexInputReader>(state, &forRecording);
  return forRecording(state);
}

std::unique_ptr<IObsInputReader> ObsInputSelector::forRecording(ObsInputState& state) {
  if (HemisphereInputReader::recognises(state.path, state.decode)) return std::make_unique<HemisphereInputReader>(state);
  return std::make_unique<RawInputReader>(state);
}
