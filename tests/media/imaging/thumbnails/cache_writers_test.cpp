/*
 * Kills a child process while it writes the thumbnail cache over and over, and then requires the
 * cache to be the complete old one or the complete new one, byte for byte.
 */
#include "media/imaging/thumbnails/cache_writers.h"

#include "resources/names.h"
#include "tests/media/imaging/thumbnails/sample_cache.h"
#include "tests/support/killing.h"
#include "tests/support/scratch.h"

namespace {

// The child process of the next test.
TEST(CacheWriters, DISABLED_WriteUntilKilled) {
  const std::vector<CacheEntry> entries = SampleEntries();
  const Placeholders placeholders{NumberedPicture(0), NumberedPicture(1)};
  CacheWriters writers;
  // Has no end of its own: each round waits for its writes before the next one starts, until the
  // parent kills the process.
  for (const std::string folder = BeginAsVictim();; writers.Wait(INFINITE))
    writers.Start(folder, entries, placeholders);
}

TEST(CacheWriters, LeaveAWholeCacheWhenKilledAtAnyMoment) {
  const Bytes older = BuildCache({}), newer = BuildCache(SampleEntries());
  for (int kills = WantedKills(); kills > 0; --kills) {
    const ScratchFolder folder;
    const std::string message = folder.Write("a.tms", "message"),
                      cache = folder.Write(fixed_path::kThumbnailCache, older);
    KillAtRandom("WriteUntilKilled", folder.Path());

    const Bytes left = ReadBytes(cache);
    ASSERT_TRUE(left == older || left == newer);
    ASSERT_EQ(AsText(ReadBytes(message)), "message");
  }
}

}  // namespace
