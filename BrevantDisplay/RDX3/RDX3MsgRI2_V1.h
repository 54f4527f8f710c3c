#pragma once
// The module's reply: the 10 channel frequencies, version 1.
#include "RDX3/RDX3Msg.h"

namespace Quorix {
class RDX3MsgRI2_V1 final : public RDX3MsgOf<RDX3Msg::RI2_V1, RDX3MsgRI2_V1> {
 public:
  using RDX3MsgOf::RDX3MsgOf;
};
}  // namespace Quorix
