#pragma once
// One kind of observation input (the receiver's raw files, Hemisphere recordings, RINEX observation
// files): it scans the file into the shared description (ObsInputState), then, opened, delivers its
// records one by one, an epoch decoded into the description's current epoch. A reader keeps the
// state of its own format (file, frame search, type columns); what the conversion reads stays in
// the description, which outlives the reader.
#include "rinex/ObsInputCodes.h"

class IObsInputReader : public ObsInputCodes {
 public:
  virtual ~IObsInputReader() = default;
  // Reads the whole file once: descriptive data, counts, span, ephemerides. See ObsInputCodes::ScanResult.
  virtual int scan(int markerNameMethod) = 0;
  // Starts the records from the file's start; false when the file cannot be opened.
  virtual bool open() = 0;
  // The next record (ObsInputCodes::RecordCode) and its second of the week; kRecordEnd at the end
  // of the file or of a readable file, and when not open.
  virtual int next(double& t) = 0;
  virtual void close() = 0;
  // The share of the file the scan or the record reading has consumed so far (0..1).
  virtual double readFraction() const = 0;
  // Navigation data kept outside the file (beside it), added to the description's ephemerides.
  virtual void collectNavigation() {}
};
