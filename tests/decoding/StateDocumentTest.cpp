// The receiver state inside the document (hint 1128 after state messages) and its JSON form.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "IDocumentView.h"
#include "StateTestSupport.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"

using namespace statetest;

namespace {

// A view that only records each hint it receives.
struct HintRecorder : IDocumentView {
  void onUpdate(int hint, CMyObject*) override { hints.push_back(hint); }
  std::vector<int> hints;
};

TEST(StateDocument, Hint1128OnlyForTheNineStateMessages) {
  MainFrameCore frame;
  CBrevantDisplayDoc doc(&frame);
  // Each document test calls onNewDocument before decoding.
  doc.onNewDocument();
  HintRecorder view;
  doc.addView(&view);
  // The nine identifiers whose decoding sends the state hint, in ascending order as the loop meets
  // them.
  const std::vector<int> stateIds{42, 87, 99, 101, 207, 218, 238, 911, 971};
  std::vector<int> notified;
  // Every identifier of the message table range, in the format that decodes it or not.
  for (int id = 0; id <= 1200; ++id) {
    view.hints.clear();
    // An empty body: the hint follows the identifier, not a successful decode.
    HeldMessage m(CLogObject::NovatelBinary, static_cast<std::uint16_t>(id), Bytes{});
    doc.decodeMessage(&m);
    if (!view.hints.empty()) {
      // A state message sends exactly one StateUpdated hint and no other.
      EXPECT_EQ(view.hints, std::vector<int>{Hint::StateUpdated}) << id;
      notified.push_back(id);
    }
  }
  EXPECT_EQ(notified, stateIds);
  // view is declared after doc and so is destroyed first; removing it here takes it off the
  // document's views before then.
  doc.removeView(&view);
}

TEST(StateDocument, StateSurvivesAndIsReadThroughTheDocument) {
  MainFrameCore frame;
  CBrevantDisplayDoc doc(&frame);
  doc.onNewDocument();
  // GGA with quality 4 and S and W hemispheres.
  HeldMessage gga(CLogObject::Nmea, 218, nmea("GPGGA,010203,3130.000,S,12115.000,W,4,08,1,10,M,0,M,,"));
  doc.decodeMessage(&gga);
  // The state decoded by the document is read back through trackManager().
  EXPECT_EQ(doc.trackManager()->position().positionType, 50u);
  EXPECT_DOUBLE_EQ(doc.trackManager()->position().latitude, -31.5);
}

TEST(StateJson, DocumentCarriesTheStateFields) {
  CTrackManager state;
  // Version text and source list are set directly, not from messages.
  state.setVersionText(QStringLiteral("B:1.2.3 S:4.5.6"));
  state.sourceList() << QStringLiteral("MOUNT1") << QStringLiteral("MOUNT2");
  feedNmea(state, 218, "GPGGA,010203,3130.000,S,12115.000,W,4,08,1,10.5,M,0,M,1.5,");
  // Empty BDS and GLONASS fields make those offsets absent in the JSON below.
  feedNmea(state, 238, "GPNAV,20261231,235959.25,18,,");
  feedNmea(state, 207, "GPTRA,123519.00,178.5,-1.5,0.00,1,18,1.0,0000");
  // A header of just name and port before ";" is enough for the body to be read.
  feed(state, CLogObject::NovatelText, 971, asciiLog("HEADINGA,COM1;SOL_COMPUTED,NARROW_FLOAT,1.5,90.25,2.5"));
  const Satellite e24{94, 180, 33, {{{1, 41, 0, 0}, {0, 39, 0, 0}, {1, 42, 0, 0}}}};
  const Satellite s120{120, 7, 8, {}};
  // Mask 5 sends slots 0 and 2 only, so e24's slot 1 (tracked 0, cn0 39) never enters the message.
  feedBinary(state, satMsg({e24, s120}, 5, false, 2300, 1500));
  // This later secondary message sets the GPS time and mask reported below: 2500 ms is 2.5 seconds
  // of week, mask 0.
  feedBinary(state, satMsg({{3, 1, 2, {}}}, 0, true, 2301, 2500));

  QJsonParseError error{};
  const QJsonObject root = QJsonDocument::fromJson(trackStateToJson(state), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError);
  EXPECT_EQ(root["version"].toString(), QStringLiteral("B:1.2.3 S:4.5.6"));
  EXPECT_EQ(root["sourceList"].toArray(), QJsonArray({"MOUNT1", "MOUNT2"}));
  const QJsonObject pos = root["position"].toObject();
  EXPECT_EQ(pos["positionType"].toInt(), 50);
  EXPECT_DOUBLE_EQ(pos["latitude"].toDouble(), -31.5);
  EXPECT_DOUBLE_EQ(pos["longitude"].toDouble(), -121.25);
  EXPECT_DOUBLE_EQ(pos["height"].toDouble(), 10.5);
  EXPECT_DOUBLE_EQ(pos["differentialAge"].toDouble(), 1.5);
  // The GGA's last field is empty, giving an empty string.
  EXPECT_EQ(pos["baseStationId"].toString(), QString());
  // UTC comes from the later GPNAV, replacing the GGA time.
  EXPECT_EQ(root["utc"].toObject()["year"].toInt(), 2026);
  EXPECT_DOUBLE_EQ(root["utc"].toObject()["seconds"].toDouble(), 59.25);
  EXPECT_EQ(root["gpsTime"].toObject()["week"].toInt(), 2301);
  EXPECT_DOUBLE_EQ(root["gpsTime"].toObject()["secondsOfWeek"].toDouble(), 2.5);
  const QJsonObject offsets = root["systemOffsets"].toObject();
  EXPECT_EQ(offsets["gpsMinusUtc"].toObject(), (QJsonObject{{"present", true}, {"seconds", 18}}));
  EXPECT_EQ(offsets["bdsMinusUtc"].toObject(), (QJsonObject{{"present", false}, {"seconds", -1}}));
  EXPECT_EQ(offsets["glonassMinusUtc"].toObject(), (QJsonObject{{"present", false}, {"seconds", -1}}));

  const QJsonObject primary = root["primarySatellites"].toObject();
  EXPECT_EQ(primary["count"].toInt(), 2);
  const QJsonArray sats = primary["satellites"].toArray();
  ASSERT_EQ(sats.size(), 2);
  const QJsonObject e = sats[0].toObject();
  EXPECT_EQ(e["code"].toInt(), 94);
  EXPECT_EQ(e["label"].toString(), QStringLiteral("E24"));
  EXPECT_EQ(e["azimuth"].toInt(), 180);
  EXPECT_EQ(e["elevation"].toInt(), 33);
  const QJsonArray sig = e["signals"].toArray();
  ASSERT_EQ(sig.size(), 3);
  EXPECT_EQ(sig[0].toObject(), (QJsonObject{{"slot", "L1/B1"}, {"tracked", true}, {"cn0", 41}}));
  // Slot 1 is outside mask 5, so it is untracked with cn0 0.
  EXPECT_EQ(sig[1].toObject(), (QJsonObject{{"slot", "L2/B2"}, {"tracked", false}, {"cn0", 0}}));
  EXPECT_EQ(sig[2].toObject(), (QJsonObject{{"slot", "L5/B3"}, {"tracked", true}, {"cn0", 42}}));
  EXPECT_EQ(sats[1].toObject()["label"].toString(), QStringLiteral("S120"));
  const QJsonObject secondary = root["secondarySatellites"].toObject();
  EXPECT_EQ(secondary["count"].toInt(), 1);
  // Code 3 is labelled G03.
  EXPECT_EQ(secondary["satellites"].toArray()[0].toObject()["label"].toString(), QStringLiteral("G03"));
  EXPECT_EQ(root["signalMask"].toInt(), 0);

  const QJsonObject heading = root["heading"].toObject();
  EXPECT_EQ(heading["status"].toString(), QStringLiteral("SOL_COMPUTED NARROW_FLOAT"));
  EXPECT_DOUBLE_EQ(heading["heading"].toDouble(), 90.25);
  EXPECT_DOUBLE_EQ(heading["baselineLength"].toDouble(), 1.5);
  EXPECT_FALSE(heading["fixed"].toBool());
  EXPECT_DOUBLE_EQ(root["secondHeading"].toObject()["heading"].toDouble(), 178.5);
  // The navigation object is written even when no GPYBM was decoded.
  EXPECT_TRUE(root["navigation"].isObject());
}

TEST(StateJson, FreshStateDefaults) {
  CTrackManager state;
  const QJsonObject root = QJsonDocument::fromJson(trackStateToJson(state)).object();
  // Fresh-state defaults: status text, no satellites, absent offsets with -1, empty source list.
  EXPECT_EQ(root["heading"].toObject()["status"].toString(), QStringLiteral("SOL_UNKNOWN POS_INVALID"));
  EXPECT_EQ(root["primarySatellites"].toObject()["satellites"].toArray().size(), 0);
  EXPECT_EQ(root["systemOffsets"].toObject()["gpsMinusUtc"].toObject()["seconds"].toInt(), -1);
  EXPECT_EQ(root["sourceList"].toArray().size(), 0);
}

}  // namespace
