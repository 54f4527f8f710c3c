// The receiver state fed through the whole receive path (routing, scanners, message manager) from a
// real recording, as the program gets it from a port.
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>

#include "IDocumentView.h"
#include "core/ApplicationState.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "decoding/CTrackManager.h"

namespace {

struct HintCounter : IDocumentView {
  void onUpdate(int hint, CMyObject*) override {
    if (hint == Hint::StateUpdated) ++stateUpdates;
    if (hint == Hint::MessageReceived) ++messages;
  }
  int stateUpdates = 0;
  int messages = 0;
};

TEST(PipelineState, RecordingUpdatesThePositionThroughTheReceivePath) {
  QFile f(QStringLiteral(MELVANE_SHARED_DATA "/oemv_200911218.gps"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray data = f.readAll();

  MainFrameCore frame;
  CBrevantDisplayDoc doc(&frame);
  doc.onNewDocument();
  HintCounter views;
  doc.addView(&views);
  const auto* p = reinterpret_cast<const std::uint8_t*>(data.constData());
  for (qsizetype at = 0; at < data.size(); at += 8191)
    frame.routeReceivedBytes(p + at, static_cast<std::size_t>(std::min<qsizetype>(8191, data.size() - at)));

  // 49 BESTPOS logs are the only state messages in the recording; every one of the 317 complete
  // frames is a message notification.
  EXPECT_EQ(views.stateUpdates, 49);
  EXPECT_EQ(views.messages, 50 + 49 + 49 + 46 + 90 + 25 + 8);
  const PositionSolution& pos = doc.trackManager()->position();
  // The antenna is near ECEF (-3869296, 3436570, 3717374): latitude 35.9, longitude 138.4 degrees.
  EXPECT_NEAR(pos.latitude, 35.9, 0.1);
  EXPECT_NEAR(pos.longitude, 138.4, 0.1);
  EXPECT_GT(pos.satellitesTracked, 0);
  // After a state update the receiver state is the application's current object.
  EXPECT_EQ(ApplicationState::instance().currentObject(), doc.trackManager());
  doc.removeView(&views);
}

}  // namespace
