// Feeds arbitrary bytes as a caster's source table (in block splits taken from the input) and as a
// caster's answer to a mount-point request: collecting stays bounded, every record starts with
// "STR", records come sorted by mount point, and an accepted answer's stream start lies inside it.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "corrections/NtripRequest.h"
#include "corrections/NtripSourceTable.h"

namespace {
void require(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  NtripSourceTable table;
  const std::size_t step = size > 0 ? 1 + data[0] % 64 : 1;
  for (std::size_t at = 0; at < size; at += step) {
    const NtripSourceTable::State s = table.append(text + at, std::min(step, size - at));
    require(table.size() <= NtripSourceTable::kMaxTableBytes);
    if (s != NtripSourceTable::State::Waiting) break;
  }
  const QList<QStringList> records =
      table.state() == NtripSourceTable::State::Complete ? table.takeRecords()
                                                         : NtripSourceTable::parseRecords(QByteArray(text, qsizetype(size)));
  for (qsizetype i = 0; i < records.size(); ++i) {
    require(!records[i].isEmpty() && records[i][0] == QLatin1String("STR"));
    for (const NtripSourceTable::Column& c : NtripSourceTable::columns()) (void)NtripSourceTable::field(records[i], c.field);
    if (i > 0)
      require(NtripSourceTable::field(records[i - 1], 1).toLatin1() <= NtripSourceTable::field(records[i], 1).toLatin1());
  }
  qsizetype start = -1;
  const QByteArray answer(text, qsizetype(size));
  if (NtripRequest::readAnswer(answer, &start) == NtripRequest::Answer::Accepted)
    require(start >= 0 && start <= answer.size());
  return 0;
}
