// A kill (SIGTERM), Ctrl+C (SIGINT) or a closed terminal (SIGHUP) reaches the program as a quit on
// its interface thread; the handling before it comes back when the object goes.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>

#include "LinkTestSupport.h"
#include "platform/TerminationSignals.h"

namespace {

volatile sig_atomic_t g_earlier = 0;
extern "C" void earlierHandler(int) { g_earlier = g_earlier + 1; }

TEST(TerminationSignals, EachSignalQuitsOnceOnTheInterfaceThread) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    struct sigaction mine {}, before {};
    mine.sa_handler = earlierHandler;
    sigemptyset(&mine.sa_mask);
    ASSERT_EQ(::sigaction(signal, &mine, &before), 0);
    g_earlier = 0;
    int quits = 0;
    {
      TerminationSignals handling([&] { ++quits; });
      ASSERT_TRUE(handling.active());
      ASSERT_EQ(::raise(signal), 0);
      EXPECT_EQ(quits, 0) << "not from within the signal handler";
      EXPECT_TRUE(pumpUntil([&] { return quits > 0; }, 2000));
      pumpFor(50);
      EXPECT_EQ(quits, 1);
      EXPECT_EQ(g_earlier, 0);
    }
    // Gone: the earlier handler has the signal again.
    ASSERT_EQ(::raise(signal), 0);
    EXPECT_EQ(g_earlier, 1);
    pumpFor(20);
    EXPECT_EQ(quits, 1);
    ::sigaction(signal, &before, nullptr);
  }
}

}  // namespace
#endif
