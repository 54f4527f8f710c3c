#pragma once
// The receiver's track in a recorded file: the file's bytes through a document of its own (message
// framing and receiver state, as the receive road runs them), so the live document, its views and
// the curve store see nothing of it.
#include <QString>
#include <deque>

#include "sharing/TrackPoint.h"

namespace RecordingTrack {
// False with `error` set when the file cannot be read.
bool read(const QString& path, std::deque<TrackPoint>* points, QString* error);
}
