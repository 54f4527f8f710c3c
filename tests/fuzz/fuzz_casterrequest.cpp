// Feeds arbitrary bytes to the stream server as a client's request header and as an allow-list
// text: reading stays inside the buffer, a complete header ends inside it, only a request with the
// right credentials for the mount point gets the stream, and a list that fails to parse is left as
// it was.
#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "sharing/AddressAllowList.h"
#include "sharing/NtripCasterProtocol.h"

namespace {
void require(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray buffer(reinterpret_cast<const char*>(data), qsizetype(size));
  // The header as it arrives in pieces: an earlier piece is never judged complete where the whole is not.
  NtripCasterProtocol::Request request;
  qsizetype headerLength = -1;
  const auto parsed = NtripCasterProtocol::parse(buffer, &request, &headerLength);
  if (parsed == NtripCasterProtocol::Parse::Complete) {
    require(headerLength > 0 && headerLength <= buffer.size());
    require(headerLength <= NtripCasterProtocol::kMaxHeader);
    const auto decision = NtripCasterProtocol::decide(request, QStringLiteral("MOUNT"), "user", "secret");
    if (decision == NtripCasterProtocol::Decision::Stream)
      require(request.mount == QStringLiteral("MOUNT") && request.user == "user" && request.password == "secret");
  }
  for (qsizetype cut = 0; cut < buffer.size(); cut += 1 + cut / 2) {
    NtripCasterProtocol::Request part;
    qsizetype partLength = -1;
    const auto p = NtripCasterProtocol::parse(buffer.left(cut), &part, &partLength);
    if (p == NtripCasterProtocol::Parse::Complete) require(partLength <= cut);
  }

  AddressAllowList list;
  QString error;
  require(list.parse(QStringLiteral("127.0.0.1, 10.0.0.0/8"), &error));
  const QStringList before = list.entries();
  if (!list.parse(QString::fromUtf8(buffer), &error)) require(list.entries() == before);
  (void)list.allows(QHostAddress(QString::fromLatin1(buffer.left(64))));
  return 0;
}
