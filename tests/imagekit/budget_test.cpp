// What a load holds at once is charged to it and to the process, and a charge beyond either fails.
#include "imagekit/budget.h"

#include <future>
#include <thread>

#include "imagekit/formats.h"
#include "imagekit/resize.h"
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

// One background load holds 10 MiB of 16 while three others come: one in the foreground, which shares the pool at once
// and never waits; one in the background, which waits for the first to end; and one that is stopped while it waits.
TEST(Budget, BackgroundLoadsTakeTurnsAndForegroundOnesNeverWait) {
  const LowerLimit limit(16 * kMiB);
  ResetPoolPeak();
  std::promise<void> entered, release;
  std::atomic<bool> firstEnded = false;
  std::thread first([&] {
    const std::atomic<bool> never = false;
    const BackgroundLoads loads(never);
    {
      const LoadBudget load(16 * kMiB);
      const Charge held(10 * kMiB);
      entered.set_value();
      release.get_future().wait();
      firstEnded = true;
    }
  });
  entered.get_future().wait();

  struct Waiting {
    std::atomic<bool> stop = false;
    bool sawFirstEnded = false;
    Status status = kOk;
    std::thread thread;
  } next, stopped;
  for (Waiting* waiting : {&next, &stopped}) {
    waiting->thread = std::thread([&firstEnded, waiting] {
      const BackgroundLoads loads(waiting->stop);
      waiting->status = Attempt([&] {
        const LoadBudget load(16 * kMiB);
        waiting->sawFirstEnded = firstEnded;
        Charge{10 * kMiB};
      });
    });
  }
  {
    const LoadBudget foreground(16 * kMiB);
    EXPECT_EQ(Charging(6 * kMiB), kOk);
    EXPECT_EQ(Charging(6 * kMiB + 1), kNoMemory);
  }
  stopped.stop = true;
  stopped.thread.join();
  EXPECT_EQ(stopped.status, kCancelled);
  EXPECT_FALSE(firstEnded);

  release.set_value();
  first.join();
  next.thread.join();
  EXPECT_EQ(next.status, kOk);
  EXPECT_TRUE(next.sawFirstEnded);
  EXPECT_EQ(GetPoolFigures().peak, 16 * kMiB);
}

// Sets the stop flag as the reader asks for its second chunk of rows, and counts the reads after it.
class StoppingSource final : public ByteSource {
 public:
  StoppingSource(ByteSpan file, std::atomic<bool>& stop) : m_file(file), m_stop(stop) {}

  uint64_t Size() const override { return m_file.Size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> buffer) override {
    if (m_stop) ++readsAfterStop;
    if (buffer.size() > 1000 && ++m_chunks == 2) m_stop = true;
    return m_file.ReadAt(offset, buffer);
  }

  int readsAfterStop = 0;

 private:
  MemorySource m_file;
  std::atomic<bool>& m_stop;
  int m_chunks = 0;
};

TEST(Budget, AStoppedBackgroundLoadBreaksOffAtItsNextRow) {
  const Bytes file = WriteBMP(Image({20000, 200}, 24));  // about 17 rows a chunk
  for (const bool reduced : {false, true}) {
    std::atomic<bool> stop = false;
    StoppingSource source(file, stop);
    const BackgroundLoads loads(stop);
    EXPECT_EQ(Attempt([&] {
                const LoadBudget load(LargestBlock());
                if (reduced) {
                  ReducingRows rows({100, 1});
                  DecodeBMP(source, rows);
                } else {
                  ReadBMP(source);
                }
              }),
              kCancelled)
        << reduced;
    EXPECT_EQ(source.readsAfterStop, 0) << reduced;
  }
}

}  // namespace
