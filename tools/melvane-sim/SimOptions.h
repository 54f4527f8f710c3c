#pragma once
// The simulator's command line.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "LinkFaults.h"
#include "SimConfig.h"

struct SimOptions {
  SimConfig config;
  FaultOptions faults;
  QString tcp;  // HOST:PORT, empty: no TCP port
  QString pty;  // symbolic link path, empty: no serial port
  std::int64_t startGpsMs = -1;  // < 0: computer clock
  double speed = 1.0;
  QString recordPath;
  double durationSeconds = 0;
  bool banner = false;  // the recording starts with the program's local-log banner
  bool showVersion = false;  // --version: print the version and exit
  bool exitWithParent = false;  // --exit-with-parent: end when the process that started us ends
  bool listFiles = false;
  std::int64_t dumpId = -1;
  QString dumpPath;
  bool defaultLogs = true;
  bool pace = true;  // the serial port sends no faster than its rate
  QStringList commands;
  QString settingsPath;  // the receiver's stored settings are kept in this file; empty: not kept
  QString firmwarePath;  // the image uploads must equal; empty: only the CRC is checked
  bool stats = false;    // print what was sent at exit

  // Parses arguments (argv[0] included); false with a message in *error.
  bool parse(const QStringList& arguments, QString* error);
  static QString usage();
};
