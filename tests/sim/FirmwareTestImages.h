#pragma once
// Firmware images for the loader and updater tests, built with the simulator's image writer: a main program part of
// 300 bytes (not whole chunks) with the identity record across its first two chunks, and a second
// part of 1000 bytes.
#include <QFile>
#include <QString>
#include <cstring>
#include <vector>

#include "FirmwareImage.h"

inline std::vector<FirmwareImage::Part> sampleFirmwareParts() {
  FirmwareImage::Part main;
  main.type = 0;
  main.loadValue = 0x08004000;
  main.data.resize(300);
  for (std::size_t i = 0; i < main.data.size(); ++i) main.data[i] = static_cast<std::uint8_t>(i * 7 + 3);
  const char record[] = "1907-000000-ABCD/xx/yy-000-END";
  std::memcpy(&main.data[110], record, sizeof record - 1);
  FirmwareImage::Part second;
  second.type = 1;
  second.data.resize(1000);
  for (std::size_t i = 0; i < second.data.size(); ++i) second.data[i] = static_cast<std::uint8_t>(i ^ 0x5A);
  return {main, second};
}

inline QByteArray firmwareImageBytes(const std::vector<FirmwareImage::Part>& parts, const char* device = "Q15801") {
  const std::vector<std::uint8_t> bytes = FirmwareImage::build(device, parts);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
