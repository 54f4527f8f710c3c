#include "RDX3/RDX3Msg.h"

namespace Quorix {

namespace {
const std::uint8_t kHeaders[RDX3Msg::KindCount][RDX3Msg::kHeader] = {
    {'$', '$', 'R', 'I', 0xB1, 0x40}, {'$', '$', 'R', 'I', 0xB1, 0x46}, {'$', '$', 'R', 'I', 0xB1, 0x41},
    {'$', '$', 'R', 'I', 0xB1, 0x8C}, {'$', '$', 'R', 'J', 0xB1, 0x00}};
}

std::size_t RDX3Msg::frameLength(Kind kind) { return kHeader + kHeaders[kind][5] + 3; }

const std::uint8_t* RDX3Msg::header(Kind kind) { return kHeaders[kind]; }

}  // namespace Quorix
