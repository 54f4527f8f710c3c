#include "RDX3/RDX3Msg.h"

#include "RDX3/RDX3MsgRI1_V1.h"
#include "RDX3/RDX3MsgRI1_V2.h"
#include "RDX3/RDX3MsgRI2_V1.h"
#include "RDX3/RDX3MsgRI2_V2.h"
#include "RDX3/RDX3MsgRJ.h"

namespace Quorix {

namespace {
const std::uint8_t kHeaders[RDX3Msg::KindCount][RDX3Msg::kHeader] = {
    {'$', '$', 'R', 'I', 0xB1, 0x40}, {'$', '$', 'R', 'I', 0xB1, 0x46}, {'$', '$', 'R', 'I', 0xB1, 0x41},
    {'$', '$', 'R', 'I', 0xB1, 0x8C}, {'$', '$', 'R', 'J', 0xB1, 0x00}};
}

std::size_t RDX3Msg::frameLength(Kind kind) { return kHeader + kHeaders[kind][5] + 3; }

const std::uint8_t* RDX3Msg::header(Kind kind) { return kHeaders[kind]; }

std::unique_ptr<RDX3Msg> RDX3Msg::make(Kind kind, const std::uint8_t* frame, std::size_t length) {
  switch (kind) {
    case RI1_V1: return std::make_unique<RDX3MsgRI1_V1>(frame, length);
    case RI2_V1: return std::make_unique<RDX3MsgRI2_V1>(frame, length);
    case RI1_V2: return std::make_unique<RDX3MsgRI1_V2>(frame, length);
    case RI2_V2: return std::make_unique<RDX3MsgRI2_V2>(frame, length);
    case RJ: return std::make_unique<RDX3MsgRJ>(frame, length);
    default: return nullptr;
  }
}

}  // namespace Quorix
