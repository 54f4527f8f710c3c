#pragma once
// The module's reply: 20 frequencies (transmit 0..9, receive 0..9), version 2.
#include "RDX3/RDX3Msg.h"

namespace Quorix {
class RDX3MsgRI2_V2 final : public RDX3MsgOf<RDX3Msg::RI2_V2, RDX3MsgRI2_V2> {
 public:
  using RDX3MsgOf::RDX3MsgOf;
};
}  // namespace Quorix
