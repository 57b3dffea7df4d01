/*
 * Kills a child process at random moments while it rewrites the cache over and over, and checks
 * that the file left is either the whole old one or the whole new one. The child runs the disabled
 * test, which the killer starts by its name.
 */
#include "browser/thumbnails/cache_writers.h"

#include <gtest/gtest.h>

#include "resources/names.h"
#include "tests/browser/thumbnails/sample_cache.h"
#include "tests/support/killing.h"
#include "tests/support/scratch.h"

namespace {

void WriteCache(const std::string& folder) {
  CacheWriters writers;
  writers.Start(folder, SampleEntries(), {NumberedPicture(0), NumberedPicture(1)});
  // The writers work in the background, so the file is complete only after this wait.
  writers.Wait(INFINITE);
}

// The child process of the next test.
TEST(CacheWriters, DISABLED_WriteUntilKilled) {
  Victim victim;
  while (victim.Writes([&] {
    WriteCache(victim.Path());
    return true;
  })) {
    victim.EndRound();
  }
}

TEST(CacheWriters, LeaveAWholeCacheWhenKilledAtAnyMoment) {
  const Bytes older = BuildCache({}), newer = BuildCache(SampleEntries());
  Killer killer("WriteUntilKilled");
  SCOPED_TRACE(killer.Seed());
  const int kills = WantedKills();
  int inWrite = 0;
  for (int kill = 0; kill < kills; ++kill) {
    const ScratchFolder folder;
    const std::string message = folder.Write("a.tms", "message"),
                      cache = folder.Write(fixed_path::kThumbnailCache, older);
    inWrite += killer.KillAtRandom(folder.Path());

    const Bytes left = ReadBytes(cache);
    ASSERT_TRUE(left == older || left == newer);
    ASSERT_EQ(AsText(ReadBytes(message)), "message");
    // A write after the kill must succeed and leave no partial file beside the cache.
    WriteCache(folder.Path());
    ASSERT_EQ(ReadBytes(cache), newer);
    ASSERT_EQ(folder.Run("LC_ALL=C ls -A | xargs echo"), "JXCache.dat a.tms\n") << "after kill " << kill;
  }
  // Kills between two writes prove nothing, so more than half must have struck during one.
  EXPECT_GT(2 * inWrite, kills) << "only " << inWrite << " of the kills landed in a write";
}

}  // namespace
