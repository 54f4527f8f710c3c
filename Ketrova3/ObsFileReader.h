#pragma once
// The observation file reader behind iScanObsFile and ReadOneEpoch: RINEX 1/2 observation files
// and raw data files with the receiver family's banner (version 54.00-59.99 layout: compressed
// range messages found by their sync bytes and CRC). The open file lives in the library's file
// table; the caller's record only carries its number. A RINEX file without a header position gets
// one from its first epochs and the ephemerides of its navigation file (NavFileLoader).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "Ketrova3/Ketrova3Records.h"
#include "Ketrova3/ObsFileHandleTable.h"
#include "gnss/BinaryFrameScanner.h"

// Decodes one whole binary range message (header, body, CRC) into an epoch: true when accepted.
using RangeMessageDecoder = std::function<bool(const std::uint8_t* message, std::size_t length, tag_VormEpoch& epoch)>;

// Results of scan().
enum ObsScanResult : std::int32_t {
    OBS_SCAN_OK = 0,
    OBS_SCAN_OK_OTHER_EXTENSION = 1,  // raw file scanned, its extension is not ".cnb"
    OBS_SCAN_NO_POSITION = 2,         // RINEX file scanned, no approximate position found
    OBS_SCAN_UNSUPPORTED = -4,
    OBS_SCAN_CANNOT_OPEN = -5,
};

// Observation file types of tagOBSFILE::iObsType.
inline constexpr std::int32_t OBS_TYPE_RAW = 1;
inline constexpr std::int32_t OBS_TYPE_RINEX = 2;
inline constexpr std::int32_t OBS_TYPE_RAW_OTHER = 14;

class ObsFileReader {
public:
    // readerFlags: the reader flags word of the settings object (which systems ReadOneEpoch keeps).
    ObsFileReader(ObsFileHandleTable& files, std::uint32_t readerFlags, RangeMessageDecoder decoder = {});

    // iScanObsFile: fills the descriptive fields of `info`.
    std::int32_t scan(tagOBSFILE& info);

    // ReadOneEpoch: 1 when an epoch was read into `epoch`, 0 at the end of the file or on failure
    // (the file is then closed and info.fp is 0).
    std::int32_t readOneEpoch(tagOBSFILE& info, tag_VormEpoch& epoch);

    // Raw files: the receiver's binary messages with headers of 20 bytes or more and bodies of at
    // most 8092 bytes (a bad message costs its first sync byte only).
    static constexpr gnss::FrameLimits kRawFrameLimits{255 + 8092 + 4, 20, 255, 8092};

    // Banner version of a raw file's first bytes (times 100, e.g. 5520 for "ver 55.2"); 0 when the
    // banner or its version is missing. `title` is the banner's first line.
    static std::int32_t bannerVersion(const std::uint8_t* data, std::size_t length,
                                      const char* title = "Quorix COLLECTED DATA FILE");

private:
    std::int32_t scanRinex(tagOBSFILE& info);
    std::int32_t scanRaw(tagOBSFILE& info);
    std::int32_t finishRead(tagOBSFILE& info);

    ObsFileHandleTable& m_files;
    std::uint32_t m_readerFlags;
    RangeMessageDecoder m_decoder;
};
