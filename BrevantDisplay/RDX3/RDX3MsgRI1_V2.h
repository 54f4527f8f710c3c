#pragma once
// The module's reply: settings and identification, version 2 (65-byte payload).
#include "RDX3/RDX3Msg.h"

namespace Quorix {
class RDX3MsgRI1_V2 final : public RDX3MsgOf<RDX3Msg::RI1_V2, RDX3MsgRI1_V2> {
 public:
  using RDX3MsgOf::RDX3MsgOf;
};
}  // namespace Quorix
