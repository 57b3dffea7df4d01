// Opening and closing the browser, again and again in one process of its own, so that nothing else that a test has
// left to end moves the count.
#include "tests/support/operator/module_test.h"
#include "tests/whole/footprint.h"

namespace {

class Reopening : public ModuleTest {
 protected:
  // Wine's audio compression manager, which the clip player brings in, opens its drivers' keys again each time it is
  // loaded and never closes them. A host that plays clips keeps it loaded, as the other test programs do.
  Reopening() : m_audioCompression(LoadLibrary("msacm32.dll")) {}
  ~Reopening() override { FreeLibrary(m_audioCompression); }

  int64_t Handles() { return host.Run(MeasureFootprint).at("handles"); }

 private:
  const HMODULE m_audioCompression;
};

// Each open holds the tree's watches of every drive and the list's of its folder, and each close must give back all
// that they took, though nobody waits for the watches to end. Wine itself keeps a few handles for good from any round,
// under load more: an unnamed event, once a thread (a lock that is first contended, a pool that is first needed). A
// leak of one handle a round would be ten.
TEST_F(Reopening, TwelveOpensAndClosesLeaveTheHandlesWhereTheSecondLeftThem) {
  if (!kRuntimeCleanedUp) GTEST_SKIP() << kNoRuntimeCleanup;
  constexpr int kRounds = 12, kWinesOwn = 4;
  int64_t second = 0;
  for (int round = 1; round <= kRounds; ++round) {
    OpenBrowser();
    CloseBrowser();
    ASSERT_TRUE(UnloadModule()) << "round " << round;
    if (round == 2) second = Handles();
  }
  // A thread of Wine's that is just ending holds a handle for a moment; a leak stays.
  int64_t last = 0;
  EXPECT_TRUE(WaitUntil([&] { return (last = Handles()) <= second + kWinesOwn; }, std::chrono::seconds(10)))
      << last << " handles, " << second << " after the second round";
}

}  // namespace
