#pragma once
// The module's reply: settings and identification, version 1 (64-byte payload).
#include "RDX3/RDX3Msg.h"

namespace Quorix {
class RDX3MsgRI1_V1 final : public RDX3MsgOf<RDX3Msg::RI1_V1, RDX3MsgRI1_V1> {
 public:
  using RDX3MsgOf::RDX3MsgOf;
};
}  // namespace Quorix
