#include "ObserverOptions.h"

bool ObserverOptions::take(std::vector<std::string>& args, std::string* error) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string* target = a == "--capture" ? &capturePath : a == "--log-set" ? &logSetPath : nullptr;
    if (!target) {
      rest.push_back(a);
      continue;
    }
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      if (error) *error = "melvane-sim: " + a + " needs a file name";
      return false;
    }
    *target = args[++i];
  }
  args = rest;
  return true;
}

const char* ObserverOptions::usage() {
  return "  --capture FILE   write every byte the receiver receives to FILE\n"
         "  --log-set FILE   keep FILE listing the logs turned on (NAME PORT TRIGGER a line)\n";
}
