// Satellite lockout (commands, box states, and what melvane-sim then tracks) and the log
// selection lists.
#include <gtest/gtest.h>

#include <set>

#include "SimSession.h"
#include "configuration/LogSelection.h"
#include "ReceiverLockouts.h"
#include "configuration/SatelliteLockout.h"
#include "panes/SystemLockout.h"
#include "decoding/CTrackManager.h"

namespace {

TEST(SatelliteLockout, CommandsAndBoxStates) {
  std::vector<QByteArray> sent;
  // Built with only a writer; making the state sends nothing.
  SatelliteLockout lockout([&](const QByteArray& t) {
    sent.push_back(t);
    return true;
  });
  EXPECT_TRUE(sent.empty()) << "making the state sends nothing";
  // Single satellites are sent as numbers: BDS n as 140 + n (5 gives 145), GLONASS n as 37 + n (1
  // gives 38) and GPS n as n. Tracking one again sends unlockout.
  lockout.setSatelliteTracked(SatelliteLockout::Bds, 5, false);
  lockout.setSatelliteTracked(SatelliteLockout::Glonass, 1, false);
  lockout.setSatelliteTracked(SatelliteLockout::Gps, 32, false);
  lockout.setSatelliteTracked(SatelliteLockout::Gps, 32, true);
  // GPS 33 has no box, so nothing is sent.
  lockout.setSatelliteTracked(SatelliteLockout::Gps, 33, false);  // no such box
  EXPECT_EQ(sent, (std::vector<QByteArray>{"lockout 145\r\n", "lockout 38\r\n", "lockout 32\r\n", "unlockout 32\r\n"}));
  EXPECT_FALSE(lockout.satelliteTracked(SatelliteLockout::Bds, 5));
  sent.clear();
  // A system switch sends one line for the whole system and marks each of its boxes, GLONASS 1 to
  // 24 here, untracked.
  lockout.setSystemTracked(SatelliteLockout::Glonass, false);
  EXPECT_EQ(sent, std::vector<QByteArray>{"lockout glonass\r\n"});
  for (int n = 1; n <= 24; ++n) EXPECT_FALSE(lockout.satelliteTracked(SatelliteLockout::Glonass, n));
  // Tracking BDS as a system again also tracks satellite 5, which had been locked out singly, and
  // sends "unlockout bd2".
  lockout.setSystemTracked(SatelliteLockout::Bds, true);
  EXPECT_TRUE(lockout.satelliteTracked(SatelliteLockout::Bds, 5));
  EXPECT_EQ(sent.back(), "unlockout bd2\r\n");
  EXPECT_EQ(SatelliteLockout::satelliteLabel(SatelliteLockout::Glonass, 24), "GLONASS24");
  // Highest numbers: BDS 37 gives 177, GLONASS 24 gives 61, and Galileo n is 70 + n (36 gives 106,
  // 11 gives 81).
  EXPECT_EQ(SatelliteLockout::satelliteNumber(SatelliteLockout::Bds, 37), 177);
  EXPECT_EQ(SatelliteLockout::satelliteNumber(SatelliteLockout::Glonass, 24), 61);
  EXPECT_EQ(SatelliteLockout::satelliteNumber(SatelliteLockout::Galileo, 36), 106);
  EXPECT_EQ(SatelliteLockout::satelliteLabel(SatelliteLockout::Galileo, 3), "GALILEO3");
  sent.clear();
  lockout.setSatelliteTracked(SatelliteLockout::Galileo, 11, false);
  lockout.setSystemTracked(SatelliteLockout::Galileo, false);
  EXPECT_EQ(sent, (std::vector<QByteArray>{"lockout 81\r\n", "lockout galileo\r\n"}));
}

// The sky pane's system switches and the lockout dialog keep one state: what one locked out, the
// other shows, and a new dialog on the state sends nothing and undoes nothing.
TEST(SatelliteLockout, OneStateForThePaneAndTheDialog) {
  // Holds the lockout state that the pane and every dialog built on it read and change.
  ReceiverLockouts state;
  std::vector<QByteArray> sent;
  const auto writer = [&](const QByteArray& t) {
    sent.push_back(t);
    return true;
  };
  SystemLockout pane;
  pane.setState(&state);
  pane.setWriter(writer);
  pane.toggle(4);  // Galileo from the sky menu
  {
    // A dialog on the shared state sees the pane's Galileo lockout, and its own changes land in
    // the same state.
    SatelliteLockout dialog(writer, &state);
    EXPECT_FALSE(dialog.systemTracked(SatelliteLockout::Galileo));
    EXPECT_FALSE(dialog.satelliteTracked(SatelliteLockout::Galileo, 5));
    dialog.setSystemTracked(SatelliteLockout::Gps, false);
    dialog.setSatelliteTracked(SatelliteLockout::Bds, 7, false);
  }
  // A new dialog on the same state sends nothing, so sent holds only the three changes made.
  SatelliteLockout reopened(writer, &state);
  EXPECT_FALSE(reopened.systemTracked(SatelliteLockout::Gps));
  EXPECT_FALSE(reopened.satelliteTracked(SatelliteLockout::Bds, 7));
  EXPECT_TRUE(reopened.satelliteTracked(SatelliteLockout::Bds, 8));
  EXPECT_TRUE(pane.isLocked(1));   // GPS locked by the dialog shows in the pane
  EXPECT_FALSE(pane.isLocked(3));  // BDS as a system stays tracked
  EXPECT_EQ(sent, (std::vector<QByteArray>{"lockout galileo\r\n", "lockout gps\r\n", "lockout 147\r\n"}));
}

// Satellite numbers tracked in the receiver state (from the satellite messages).
std::set<int> tracked(const CTrackManager& state) {
  std::set<int> out;
  const SatelliteSet& set = state.primarySatellites();
  // Only the first set.count entries are valid, bounded also by the vector's size.
  for (int i = 0; i < set.count && i < static_cast<int>(set.satellites.size()); ++i) out.insert(set.satellites[static_cast<std::size_t>(i)].code);
  return out;
}

TEST(SatelliteLockoutAgainstSimulator, ChoicesChangeWhatTheReceiverTracks) {
  SimSession s;
  ASSERT_TRUE(s.start({})) << s.sim.errorText().toStdString();
  SatelliteLockout lockout([&](const QByteArray& t) { return s.writeRaw(t); });
  auto satelliteMessages = [&] { return s.stream.binary(911).size(); };
  // Waits for two satellite messages sent after now, and gives what they track.
  auto after = [&] {
    const std::size_t n = satelliteMessages();
    // A failed wait is reported, but the lambda still returns what is tracked at that point.
    EXPECT_TRUE(pumpUntil([&] { return satelliteMessages() >= n + 2; }, 10000));
    return tracked(*s.doc.trackManager());
  };
  const std::set<int> all = after();
  auto of = [](const std::set<int>& set, int from, int to) {
    return std::count_if(set.begin(), set.end(), [&](int c) { return c >= from && c <= to; });
  };
  // GLONASS numbers run from 38 to 61 and BDS from 141 to 177, as satelliteNumber maps them, and
  // both systems must be tracked before any lockout.
  ASSERT_GT(of(all, 38, 61), 0);
  ASSERT_GT(of(all, 141, 177), 0);
  // The smallest tracked number must be a GPS satellite, 1 to 32.
  const int gps = *all.begin();
  ASSERT_GE(gps, 1);
  ASSERT_LE(gps, 32);

  lockout.setSystemTracked(SatelliteLockout::Glonass, false);
  lockout.setSatelliteTracked(SatelliteLockout::Gps, gps, false);
  std::set<int> now = after();
  EXPECT_EQ(of(now, 38, 61), 0);
  EXPECT_EQ(now.count(gps), 0u);
  EXPECT_GT(of(now, 141, 177), 0);

  const int bds = *std::find_if(all.begin(), all.end(), [](int c) { return c >= 141; });
  // bds - 140 turns the tracked number back into the BDS satellite index.
  lockout.setSatelliteTracked(SatelliteLockout::Bds, bds - 140, false);
  lockout.setSystemTracked(SatelliteLockout::Glonass, true);
  lockout.setSatelliteTracked(SatelliteLockout::Gps, gps, true);
  now = after();
  EXPECT_EQ(now.count(bds), 0u);
  EXPECT_EQ(now.count(gps), 1u);
  // Tracking GLONASS again as a system brings back as many GLONASS satellites as at first.
  EXPECT_EQ(of(now, 38, 61), of(all, 38, 61));
}

TEST(LogSelection, TypesRefillTheListsAndLogsMoveBetweenThem) {
  LogSelection selection;
  // Starts in binary mode with 8 output logs, rawephemb first, and 12 available.
  EXPECT_FALSE(selection.isAscii());
  EXPECT_EQ(selection.output().size(), 8);
  EXPECT_EQ(selection.output().first(), "rawephemb");
  EXPECT_EQ(selection.available().size(), 12);
  EXPECT_TRUE(selection.moveToOutput("gpsephemb"));
  // Moving a log already in the output list fails and leaves it at the end.
  EXPECT_FALSE(selection.moveToOutput("gpsephemb"));
  EXPECT_EQ(selection.output().last(), "gpsephemb");
  EXPECT_TRUE(selection.moveToAvailable("rawephemb"));
  EXPECT_EQ(selection.available().last(), "rawephemb");
  // Switching to ASCII empties the output list and refills the available list with 16 entries.
  // canAccept stays false until some log is in the output list.
  selection.setAscii(true);
  EXPECT_TRUE(selection.output().isEmpty());
  EXPECT_FALSE(selection.canAccept());
  EXPECT_EQ(selection.available().size(), 16);
  EXPECT_TRUE(selection.moveToOutput("gpgga"));
  EXPECT_TRUE(selection.canAccept());
  selection.setAscii(false);
  // Switching back to binary gives 8 output logs again.
  EXPECT_EQ(selection.output().size(), 8);
}

}  // namespace
