#pragma once
// The settings of an RDX3/5 radio module as the dialog and the protocol layer exchange them.
#include <cstdint>

struct RDX3Settings {
  int mode = 0;          // 0 or 1; written as 0 by the dialog
  int protocol = 3;      // 1 MAC, 2 TT450S, 3 Transparent, 4 South (0 is also encodable)
  double powerW = 5;     // 2, 5, 10, 15, 20 or 30
  int channel = 0;       // 0..9
  int serialBaud = 115200;
  int airBaud = 9600;
  std::uint8_t relay = 0;  // 1 = relay on
  bool operator==(const RDX3Settings&) const = default;
};
