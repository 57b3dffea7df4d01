// What a load holds at once is charged to it and to the process, and a charge beyond either fails.
#include "imagekit/budget.h"

#include <thread>

#include "tests/support/pictures/pictures.h"

using namespace imagekit;

namespace {

constexpr size_t kMiB = 1 << 20;

Status Charging(uint64_t bytes) {
  return Attempt([&] { Charge{bytes}; });
}

TEST(Budget, ChargesEverythingThatALoadHoldsAtOnceAndNestedLoadsToo) {
  const LowerLimit limit(16 * kMiB);
  EXPECT_EQ(Charging(64 * kMiB), kOk) << "outside every load nothing is charged";
  const LoadBudget outer(8 * kMiB);
  Charge held(5 * kMiB);
  EXPECT_EQ(Charging(3 * kMiB), kOk);
  EXPECT_EQ(Charging(3 * kMiB + 1), kNoMemory);
  held.Reset();
  std::optional<Image> image;
  {
    const LoadBudget inner(2 * kMiB);
    image.emplace(Size{512, 512}, 32);
    EXPECT_EQ(Charging(kMiB + 1), kNoMemory) << "the inner load's own limit";
    EXPECT_EQ(inner.Peak(), kMiB);
  }
  EXPECT_EQ(Charging(7 * kMiB + 1), kNoMemory) << "the outer load holds the inner one's picture";
  image.reset();
  EXPECT_EQ(Charging(8 * kMiB), kOk);
  EXPECT_EQ(outer.Peak(), 8 * kMiB);
  const Image big({1024, 1024}, 32);
  EXPECT_EQ(Attempt([&] { const Image copy = big; }), kOk);
  EXPECT_EQ(Attempt([&] { const Image copy = big, more({1, 1}, 8); }), kNoMemory) << "a copy is charged as well";
}

TEST(Budget, ChargesTheCLibrariesBlocksAndFailsWithoutRaising) {
  const LoadBudget load(4 * kMiB);
  void* const block = ChargedMalloc(3 * kMiB);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(ChargedMalloc(kMiB + 1), nullptr);
  EXPECT_EQ(ChargedRealloc(block, 4 * kMiB + 1), nullptr);
  void* const grown = ChargedRealloc(block, 4 * kMiB);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(ChargedMalloc(1), nullptr);
  void* const shrunk = ChargedRealloc(grown, kMiB);
  void* const other = ChargedMalloc(3 * kMiB);
  EXPECT_NE(other, nullptr);
  ChargedFree(shrunk);
  ChargedFree(other);
  EXPECT_EQ(load.Peak(), 4 * kMiB);
  EXPECT_EQ(Charging(4 * kMiB), kOk);
}

// The pool holds what the loads of all threads hold; what a load leaves to its caller no longer counts.
TEST(Budget, TheLoadsOfAllThreadsShareOnePool) {
  const LowerLimit limit(16 * kMiB);
  std::optional<Image> kept;
  {
    const LoadBudget load(16 * kMiB);
    kept = Image({2048, 1024}, 32);
    Status elsewhere = kOk;
    std::thread([&] {
      const LoadBudget other(16 * kMiB);
      elsewhere = Charging(8 * kMiB + 1);
    }).join();
    EXPECT_EQ(elsewhere, kNoMemory);
    EXPECT_EQ(GetPoolFigures().held, 8 * kMiB);
  }
  EXPECT_EQ(GetPoolFigures().held, 0u);
  const LoadBudget next(16 * kMiB);
  EXPECT_EQ(Charging(16 * kMiB), kOk);
}

}  // namespace
