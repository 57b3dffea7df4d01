/*
 * Builds the bytes of a thumbnail cache from sample entries, reads them back, and checks that a
 * damaged cache is refused whole. The file is a version, an image list with its bitmaps, a count
 * of entries and then the entries themselves. The tests find most of their offsets by counting
 * back from the end, which holds as long as the three sample records have the same size.
 */
#include <gtest/gtest.h>

#include "tests/browser/thumbnails/sample_cache.h"
#include "tests/support/scratch.h"

namespace {

// A length byte and a name of five letters, then eleven integers of four bytes: 50 bytes.
constexpr size_t kRecordSize = 6 + 11 * 4;

TEST(CacheFile, KeepsTheEntriesThatHavePictures) {
  const std::vector<CacheEntry> written = SampleEntries();
  const Bytes file = BuildCache(written);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 10), Hex("03 00 00 00 49 4C 01 01 05 00"));
  EXPECT_EQ(Bytes(file.end() - kRecordSize, file.end()),
            Hex("05 63 2E 61 76 69 04 00 00 00 01 00 00 00 B8 0B 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 "
                "00 00 00 00 09 00 00 00 64 00 00 00 41 00 00 00"));

  const std::vector<CacheEntry> read = ReadWholeCache(file).value();
  ASSERT_EQ(read.size(), 2u);
  // The middle one of the three samples has no picture and is dropped, so what is read as 0 and 1
  // was written as 0 and 2.
  for (const size_t i : {0, 1}) {
    EXPECT_EQ(read[i].name, written[2 * i].name);
    EXPECT_EQ(read[i].modificationTime, written[2 * i].modificationTime);
    EXPECT_TRUE(*read[i].thumbnail == *written[2 * i].thumbnail);
  }
}

TEST(CacheFile, DamageAnywhereVoidsAllOfIt) {
  const Bytes sound = BuildCache(SampleEntries());
  // Just behind the name in the last record: the index of its first picture. The count of pictures
  // follows at +4. The index is 4 and the list holds 5 pictures, so a 5 is already outside.
  const size_t last = sound.size() - kRecordSize + 6;
  const struct {
    const char* what;
    size_t offset;
    const char* bytes;
  } cases[] = {{"version", 0, "02"},
               {"more pictures than the bitmap holds", 8, "09"},
               {"picture width", 14, "65"},
               {"a mask", 22, "19"},
               {"bitmap width", 50, "FF FF FF 7F"},
               {"bitmap higher than the file", 54, "FF FF FF 7F"},
               {"negative height", 54, "6A FF FF FF"},
               {"depth", 60, "08"},
               {"entry count", sound.size() - 3 * kRecordSize - 4, "FF FF FF FF"},
               {"index behind the list", last, "05"},
               {"negative index", last, "00 00 00 80"},
               {"a picture of another entry", last, "03"},
               {"no pictures", last + 4, "00"},
               {"count that overflows", last + 4, "FF FF FF 7F"},
               {"hot spot", last + 12, "FF FF FF 7F"}};
  for (const auto& [what, offset, bytes] : cases) {
    // Each case starts from a sound copy, so that one damage cannot hide behind another.
    Bytes file = sound;
    const Bytes patch = Hex(bytes);
    std::copy(patch.begin(), patch.end(), file.begin() + offset);
    EXPECT_FALSE(ReadWholeCache(file)) << what;
  }
  for (const size_t length : {size_t{0}, size_t{40}, sound.size() / 2, sound.size() - 1})
    EXPECT_FALSE(ReadWholeCache(ByteSpan(sound).first(length))) << length;
}

}  // namespace
