/*
 * Reads a recorded receiver file in 8191-byte blocks into a throwaway document's log manager, as
 * if the bytes came from a port, and returns the points that document's track recorder collected.
 * Read failures fill error when it is given.
 */
#include "core/RecordingTrack.h"

#include <QCoreApplication>
#include <QFile>

#include "core/CBrevantDisplayDoc.h"
#include "decoding/CLogManager.h"
#include "decoding/CTrackManager.h"
#include "sharing/TrackRecorder.h"

bool RecordingTrack::read(const QString& path, std::deque<TrackPoint>* points, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QCoreApplication::translate("RecordingTrack", "Cannot read %1: %2").arg(path, file.errorString());
    return false;
  }
  CBrevantDisplayDoc doc(nullptr);  // no frame: nothing becomes the current document
  doc.onNewDocument();
  doc.trackManager()->setCurveHistory(nullptr);  // the live curves stay as they are
  doc.trackRecorder()->setCapacity(0);
  constexpr qint64 kBlock = 8191;  // as a port delivers them
  for (;;) {
    const QByteArray block = file.read(kBlock);
    // An empty read ends the loop both at the end of the file and on a read error; the check below
    // tells them apart.
    if (block.isEmpty()) break;
    doc.logManager()->onData(reinterpret_cast<const std::uint8_t*>(block.constData()), static_cast<std::size_t>(block.size()));
  }
  if (file.error() != QFileDevice::NoError) {
    if (error) *error = QCoreApplication::translate("RecordingTrack", "Cannot read %1: %2").arg(path, file.errorString());
    return false;
  }
  *points = doc.trackRecorder()->points();
  return true;
}
