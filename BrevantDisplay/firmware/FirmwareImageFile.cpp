#include "FirmwareImageFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "gnss/LittleEndian.h"

const char FirmwareImageFile::kBanner[] =
    "Brevant Firmware Image\n"
    "V 1.0\n"
    "2026 Brevant Surveyor\n"
    "All rights reserved\n";
static_assert(sizeof(FirmwareImageFile::kBanner) - 1 == 71, "the banner is 71 characters");

namespace {

// Reads exactly n bytes; false on a short read.
bool readExactly(QIODevice& device, char* out, qint64 n) {
  qint64 done = 0;
  while (done < n) {
    const qint64 got = device.read(out + done, n - done);
    if (got <= 0) return false;
    done += got;
  }
  return true;
}

}  // namespace

QString FirmwareImageFile::statusText(Status status) {
  switch (status) {
    case Status::Ok: return QStringLiteral("Ready to update");
    case Status::NotFound: return QStringLiteral("Invalid firmware image file: NOT found");
    case Status::NotAccessible: return QStringLiteral("Invalid firmware image file: NOT accessable");
    case Status::NotImage: return QStringLiteral("Invalid firmware image file: NOT firmware image");
    case Status::NotForDevice: return QStringLiteral("Invalid firmware image file: NOT for this device");
    case Status::NotReadable: return QStringLiteral("Invalid firmware image file: NOT readable");
    case Status::ChecksumError: return QStringLiteral("Invalid firmware image file: Check-sum error");
    case Status::TooLarge: return QStringLiteral("Invalid firmware image file: too large for a receiver");
  }
  return {};
}

qint64 FirmwareImageFile::uploadBytes() const {
  qint64 total = 0;
  for (const Part& p : m_parts) total += p.data.size();
  return total;
}

int FirmwareImageFile::chunkCount() const {
  int total = 0;
  for (const Part& p : m_parts) total += p.chunkCount();
  return total;
}

FirmwareImageFile::Status FirmwareImageFile::load(const QString& path, const Target& target) {
  m_parts.clear();
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists() || info.isDir()) return Status::NotFound;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Status::NotAccessible;
  return read(file, file.size(), target);
}

FirmwareImageFile::Status FirmwareImageFile::read(QIODevice& device, qint64 size, const Target& target) {
  m_parts.clear();
  const Status status = readParts(device, size, target);
  if (status != Status::Ok) m_parts.clear();
  return status;
}

FirmwareImageFile::Status FirmwareImageFile::readParts(QIODevice& device, qint64 size, const Target& target) {
  char header[kHeader];
  if (size < kHeader || !readExactly(device, header, kHeader)) return Status::NotImage;
  if (!QByteArrayView(header, kHeader).contains(QByteArrayView(kBanner, sizeof kBanner - 1))) return Status::NotImage;

  const QByteArray device16(header + kDeviceOffset, kDeviceLength);
  const QByteArray wanted = (target.model + target.hardwareCode).toLatin1();
  if (wanted.isEmpty() || !device16.contains(wanted)) return Status::NotForDevice;

  // The part count: decimal digits (leading blanks allowed) in the last four header bytes.
  int count = 0;
  bool digits = false;
  for (int i = kCountOffset; i < kHeader; ++i) {
    const char c = header[i];
    if (c == ' ' && !digits) continue;
    if (c < '0' || c > '9') break;
    count = count * 10 + (c - '0');
    digits = true;
  }
  if (count < 1) return Status::NotImage;

  // Descriptors, and the MD5 over their digests.
  const qint64 dataStart = kHeader + qint64{kDescriptor} * count;
  if (size < dataStart + kDigest) return Status::NotImage;
  QCryptographicHash overall(QCryptographicHash::Md5);
  std::vector<Part> parts(static_cast<std::size_t>(count));
  qint64 total = 0;
  for (Part& p : parts) {
    std::uint8_t d[kDescriptor];
    if (!readExactly(device, reinterpret_cast<char*>(d), kDescriptor)) return Status::NotImage;
    p.type = d[0];
    std::memcpy(p.reserved.data(), d + 1, p.reserved.size());
    p.loadValue = gnss::le::u32(d + 8);
    p.size = gnss::le::u32(d + 12);
    p.digest = QByteArray(reinterpret_cast<const char*>(d + 16), kDigest);
    overall.addData(p.digest);
    total += p.size;
  }
  char last[kDigest];
  if (!device.seek(size - kDigest) || !readExactly(device, last, kDigest)) return Status::NotReadable;
  if (overall.resultView() != QByteArrayView(last, kDigest)) return Status::NotImage;
  if (total > kMaxPartBytes) return Status::TooLarge;
  if (dataStart + total + kDigest > size) return Status::NotReadable;

  // The parts, in chunks, each checked against its digest.
  if (!device.seek(dataStart)) return Status::NotReadable;
  for (Part& p : parts) {
    const qint64 padded = (qint64{p.size} + kChunk - 1) / kChunk * kChunk;
    p.data = QByteArray(padded, '\0');
    if (!readExactly(device, p.data.data(), p.size)) return Status::NotReadable;
    if (QCryptographicHash::hash(QByteArrayView(p.data.constData(), p.size), QCryptographicHash::Md5) != p.digest)
      return Status::ChecksumError;
  }

  for (Part& p : parts)
    if (p.type == 0) stampIdentity(p.data, target.serial, target.hardwareCode);
  m_parts = std::move(parts);
  return Status::Ok;
}

bool FirmwareImageFile::stampIdentity(QByteArray& data, std::uint32_t serial, const QString& hardwareCode) {
  const qsizetype n = data.size();
  for (qsizetype p = 0; p + 26 <= n; ++p) {
    const char* at = data.constData() + p;
    if (std::memcmp(at, "1907", 4) != 0 || at[16] != '/' || at[19] != '/') continue;
    const QByteArray number = QByteArray::number(serial % 1000000u).rightJustified(6, '0');
    std::memcpy(data.data() + p + 5, number.constData(), 6);
    const QByteArray code = hardwareCode.toLatin1().left(3);
    std::memcpy(data.data() + p + 23, code.constData(), static_cast<std::size_t>(code.size()));
    return true;
  }
  return false;
}
