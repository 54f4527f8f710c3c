// The receive road from the core's side: a frame routes into its own document (whatever the
// application's current document is), the document issues the hints, and the frame refreshes its
// panes on hint 1128 after the views.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "IDocumentView.h"
#include "core/ApplicationState.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "decoding/CLogManager.h"
#include "decoding/CTrackManager.h"
#include "terminal/CTermManager.h"

namespace {

std::string nmea(const std::string& body) {
  unsigned char sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", sum);
  return "$" + body + "*" + hex + "\r\n";
}

using Events = std::vector<std::string>;

struct RecordingView : IDocumentView {
  explicit RecordingView(Events& e) : events(e) {}
  void onUpdate(int hint, CMyObject*) override { events.push_back("view " + std::to_string(hint)); }
  Events& events;
};

class RecordingFrame : public MainFrameCore {
 public:
  explicit RecordingFrame(Events* events = nullptr) : m_events(events) {}
  void refreshPanes(CBrevantDisplayDoc* document, CMyObject* object, int id) override {
    MainFrameCore::refreshPanes(document, object, id);
    if (m_events) m_events->push_back("panes " + std::to_string(id));
    refreshedDocument = document;
    refreshedObject = object;
  }
  CBrevantDisplayDoc* refreshedDocument = nullptr;
  CMyObject* refreshedObject = nullptr;

 private:
  Events* m_events;
};

void route(MainFrameCore& frame, const std::string& text) {
  frame.routeReceivedBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

const std::string kGga = nmea("GPGGA,024504.00,3958.8000,N,11618.6000,E,4,12,0.8,60.0,M,-8.0,M,1.0,0000");

TEST(ReceiveRoad, EachFrameRoutesIntoItsOwnDocument) {
  RecordingFrame frameA, frameB;
  CBrevantDisplayDoc docA(&frameA), docB(&frameB);
  docA.onNewDocument();
  docB.onNewDocument();
  ASSERT_EQ(ApplicationState::instance().currentDocument(), &docB);

  route(frameA, kGga);
  ASSERT_EQ(docA.logManager()->objects().size(), 1u);
  EXPECT_TRUE(docB.logManager()->objects().empty());
  EXPECT_EQ(docA.termManager()->chunks().size(), 1u);
  EXPECT_TRUE(docB.termManager()->chunks().empty());
  // The sentence reached frame A's upload buffer only, and frame A's panes.
  EXPECT_EQ(std::string(frameA.ggaUploadBuffer().text()), kGga);
  EXPECT_STREQ(frameB.ggaUploadBuffer().text(), "");
  EXPECT_EQ(frameA.refreshedDocument, &docA);
  EXPECT_EQ(frameA.refreshedObject, docA.trackManager());
  EXPECT_EQ(frameB.refreshedDocument, nullptr);
}

TEST(ReceiveRoad, StateMessageRefreshesThePanesAfterTheViewsAndBeforeHint1127) {
  Events events;
  RecordingFrame frame(&events);
  CBrevantDisplayDoc doc(&frame);
  doc.onNewDocument();
  RecordingView view(events);
  doc.addView(&view);
  route(frame, kGga + nmea("GPGSV,1,1,00"));
  // GGA (218) changes the state: 1128 to the views, then the frame's panes, then 1127; GSV only
  // 1127. Every block also queues one terminal chunk (1031) after the messages.
  EXPECT_EQ(events, (Events{"view 1128", "panes 218", "view 1127", "view 1127", "view 1031"}));
  EXPECT_EQ(doc.lastStateMessageId(), 218);
  doc.removeView(&view);
}

TEST(ReceiveRoad, AFrameWhoseDocumentWentRoutesAndWritesNothing) {
  RecordingFrame frame;
  {
    CBrevantDisplayDoc doc(&frame);
    doc.onNewDocument();
    EXPECT_EQ(frame.document(), &doc);
  }
  EXPECT_EQ(frame.document(), nullptr);
  route(frame, kGga);  // nowhere to go: dropped
  EXPECT_FALSE(frame.sendCommand("SI"));
  EXPECT_EQ(frame.refreshedDocument, nullptr);
}

}  // namespace
