#pragma once
// The module's reply: the acknowledgement of a write (no payload).
#include "RDX3/RDX3Msg.h"

namespace Quorix {
class RDX3MsgRJ final : public RDX3MsgOf<RDX3Msg::RJ, RDX3MsgRJ> {
 public:
  using RDX3MsgOf::RDX3MsgOf;
};
}  // namespace Quorix
