#include "framework/text.h"

#include <gtest/gtest.h>

#include <climits>

#include "framework/path.h"
#include "tests/support/scratch.h"

TEST(ByteReader, ReadsBothOrdersAndStaysFailedAfterTheEnd) {
  const Bytes bytes = Hex("01 02 03 04 FF FE 61 00 62");
  ByteReader reader(bytes);
  EXPECT_EQ(reader.Little<uint32_t>(), 0x04030201u);
  EXPECT_EQ(reader.Big<int16_t>(), -2);
  EXPECT_EQ(reader.ZeroTerminated(), "a");
  EXPECT_TRUE(reader.Ok());

  EXPECT_TRUE(reader.Take(UINT64_MAX).empty());
  reader.Seek(0);
  EXPECT_EQ(reader.Byte(), 0);
  EXPECT_FALSE(reader.Ok());

  EXPECT_FALSE(MemorySource(bytes).ReadBlock(1, UINT64_MAX));
}

TEST(Text, NumbersOutOfRangeDoNotWrap) {
  EXPECT_EQ(LeadingInteger(" -12abc"), -12);
  EXPECT_EQ(LeadingInteger("99999999999999999999"), INT_MAX);
  EXPECT_EQ(ParseInteger("3000000000"), 3'000'000'000);
  for (const char* bad : {"", "12a", " 1", "99999999999999999999"}) EXPECT_FALSE(ParseInteger(bad)) << bad;
}

TEST(Path, SplitsAtTheLastSeparatorAndTheLastDotOfTheName) {
  const struct {
    std::string folder, title, extension;
  } cases[] = {{R"(C:\a.b\)", "file", ""}, {"D/SHOWS/", "", ".0007"}, {"C:", "news.old", ".tms"}, {"", "", ""}};
  for (const auto& [folder, title, extension] : cases) {
    const std::string path = folder + title + extension;
    EXPECT_EQ(GetFolderPart(path), folder);
    EXPECT_EQ(GetFileTitle(path), title);
    EXPECT_EQ(GetExtension(path), extension);
  }
}

TEST(Path, OnlyPlainNamesStayInsideAFolder) {
  for (const char* name : {".0007", "a..b", "console.txt", "COM10"}) EXPECT_TRUE(IsPlainFileName(name)) << name;
  for (const char* name : {"", "..", ". .", "a/b", "a\\b", "c:x", "a\n", "nul", "Lpt1.txt", "con .x", "*.tms"})
    EXPECT_FALSE(IsPlainFileName(name)) << name;
}
