#pragma once
// The simulator's observation options, taken out of the argument list before the receiver's own
// options are read: --capture FILE (every byte received, see ReceivedCapture) and --log-set FILE
// (the logs turned on, see LogSetKeeper).
#include <string>
#include <vector>

class ObserverOptions {
 public:
  std::string capturePath;
  std::string logSetPath;

  // Removes the options it knows from args; false with `error` for an option without its value.
  bool take(std::vector<std::string>& args, std::string* error);
  static const char* usage();
};
