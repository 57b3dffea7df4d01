#include "framework/watchdog.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/window.h"
#include "tests/support/waiting.h"

namespace {

class Kennel : public CWnd {
 public:
  Kennel() { Create(nullptr, {.style = WS_POPUP}); }

  CWatchdog dog{*this, 7, 100, &Kennel::OnBark};
  std::vector<ULONGLONG> barks;

 private:
  void OnBark() { barks.push_back(GetTickCount64()); }
};

// Feeding it for longer than its period keeps it quiet; it barks only a period after the last feed, and then once a
// period until it is stopped.
TEST(Watchdog, BarksAPeriodAfterTheLastFeedAndEveryPeriodAfter) {
  Kennel kennel;
  const ULONGLONG start = GetTickCount64();
  ULONGLONG lastFeed = 0;
  kennel.dog.Feed();
  ASSERT_TRUE(WaitUntil([&] {
    if (GetTickCount64() - start < 350) {
      kennel.dog.Feed();
      lastFeed = GetTickCount64();
    }
    return kennel.barks.size() >= 2;
  }));
  EXPECT_GE(kennel.barks[0], lastFeed + 100 - 16);  // the tick counter's granularity
  EXPECT_GE(kennel.barks[1], kennel.barks[0] + 100 - 16);

  kennel.dog.Stop();
  const size_t barked = kennel.barks.size();
  kennel.dog.Feed();
  kennel.dog.Stop();
  const ULONGLONG stopped = GetTickCount64();
  ASSERT_TRUE(WaitUntil([&] { return GetTickCount64() - stopped > 300; }));
  EXPECT_EQ(kennel.barks.size(), barked);
}

}  // namespace
