// The simulator's observation pieces: the kept log set and the options that enable it.
#include <gtest/gtest.h>

#include "LogSetKeeper.h"
#include "ObserverOptions.h"

TEST(SimLogSet, KeepsEveryLogTurnedOnAsWritten) {
  LogSetKeeper keeper;
  keeper.seed({"BESTPOSB", "GPGGA"});
  const std::string commands =
      "log com2 rtcm1004b ontime 1\r\nLOG COM2,RTCM1033B,ONTIME,5\r\nlog version\r\nlog gpgga ontime 0.2\r\n"
      "\xd3\x02\x05\x01\x02\x03\x04\x05\r\nunlog bestposb\r\nlog com2 rtcm1004b ontime 2 1\n";
  // Fed in pieces, as a link delivers.
  for (std::size_t at = 0; at < commands.size(); at += 7)
    keeper.feed(1, reinterpret_cast<const std::uint8_t*>(commands.data()) + at, std::min<std::size_t>(7, commands.size() - at));
  EXPECT_EQ(keeper.report(),
            "GPGGA - ONTIME 0.2\nRTCM1004B COM2 ONTIME 2 1\nRTCM1033B COM2 ONTIME 5\n");
  keeper.apply("unlogall");
  EXPECT_EQ(keeper.report(), "");
}

TEST(SimLogSet, ObserverOptionsAreTakenOutOfTheArguments) {
  std::vector<std::string> args{"melvane-sim", "--tcp", "127.0.0.1:0", "--capture", "in.bin", "--log-set", "l.txt"};
  ObserverOptions o;
  std::string error;
  ASSERT_TRUE(o.take(args, &error));
  EXPECT_EQ(o.capturePath, "in.bin");
  EXPECT_EQ(o.logSetPath, "l.txt");
  EXPECT_EQ(args, (std::vector<std::string>{"melvane-sim", "--tcp", "127.0.0.1:0"}));
  std::vector<std::string> bad{"melvane-sim", "--capture"};
  EXPECT_FALSE(o.take(bad, &error));
  EXPECT_NE(error.find("--capture"), std::string::npos);
}
