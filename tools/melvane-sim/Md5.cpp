#include "Md5.h"

#include <algorithm>
#include <limits>

Md5::Md5() : m_hash(QCryptographicHash::Md5) {}

void Md5::update(const std::uint8_t* data, std::size_t length) {
  // QByteArrayView takes at most qsizetype bytes at once.
  constexpr std::size_t kStep = std::size_t{1} << 30;
  while (data && length > 0) {
    const std::size_t n = std::min(length, kStep);
    m_hash.addData(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(n)));
    data += n;
    length -= n;
  }
}

Md5::Digest Md5::digest() const {
  const QByteArrayView result = m_hash.resultView();
  Digest d{};
  std::copy_n(reinterpret_cast<const std::uint8_t*>(result.data()), std::min<qsizetype>(result.size(), 16), d.begin());
  return d;
}

Md5::Digest Md5::of(const std::uint8_t* data, std::size_t length) {
  Md5 m;
  m.update(data, length);
  return m.digest();
}
