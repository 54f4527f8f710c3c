#pragma once
// MD5 digests for the firmware images the receiver's loader checks (parts and the digest over all
// part digests), computed by Qt's QCryptographicHash. Incremental: update() as often as needed,
// then digest().
#include <QCryptographicHash>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class Md5 {
 public:
  using Digest = std::array<std::uint8_t, 16>;

  Md5();
  void update(const std::uint8_t* data, std::size_t length);
  Digest digest() const;
  static Digest of(const std::uint8_t* data, std::size_t length);
  static Digest of(const std::vector<std::uint8_t>& data) { return of(data.data(), data.size()); }

 private:
  QCryptographicHash m_hash;
};
