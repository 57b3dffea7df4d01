/*
 * Tests the reading of packages and of the update page's reply. A package whose structure is
 * broken has no entries at all, while an entry that is damaged within a sound structure fails
 * alone.
 */
#include "update/package.h"

#include <gmock/gmock.h>

#include "tests/update/package_builder.h"
#include "update/reply.h"

namespace {

std::optional<std::string> Unpacked(ByteSpan package, size_t index = 0) {
  const std::optional<Bytes> file = UnpackEntry(ReadPackageEntries(package).value().at(index));
  return file ? std::optional<std::string>(AsText(*file)) : std::nullopt;
}

TEST(Package, GivesItsFilesInOrder) {
  const std::string zeros(4 << 20, '\0');  // packs nearly as well as anything can
  // A name of 79 letters still leaves one zero in its 80 bytes.
  const Bytes package = BuildPackage({{"a.txt", "alpha"}, {"empty", ""}, {std::string(79, 'n'), zeros}});
  EXPECT_EQ(ReadPackageEntries(package)->at(0).name, "a.txt");
  EXPECT_EQ(Unpacked(package, 0), "alpha");
  EXPECT_EQ(Unpacked(package, 1), "");
  EXPECT_TRUE(Unpacked(package, 2) == zeros);
}

TEST(Package, CutAnywhereOrOvercountedHasNoEntries) {
  Bytes package = BuildPackage({{"a", "alpha"}, {"b", "beta"}});
  for (size_t size = 0; size < package.size(); ++size) EXPECT_FALSE(ReadPackageEntries({package.data(), size})) << size;
  package[3] = 0xFF;
  // Byte 3 is the highest of the little-endian count, which now claims 0xFF000002 entries.
  EXPECT_FALSE(ReadPackageEntries(package));
}

TEST(Package, ADamagedEntrySparesTheNext) {
  // Names that are no plain file name on Windows or fill all 80 bytes, then sizes that the data
  // does not bear out. Deflate unpacks to little more than 1,000 times its size, so a few bytes
  // cannot hold 1 << 20.
  const TestEntry damaged[] = {
      {"..\\up", "x"},
      {"sub/file", "x"},
      {"c:file", "x"},
      {"a:stream", "x"},
      {"..", "x"},
      {"NUL.txt", "x"},
      {"", "x"},
      {std::string(80, 'n'), "x"},
      {"long", "abcd", 3},
      {"short", "abc", 4},
      {"not empty", "x", 0u},
      {"huge", "x", ~0u},
      {"beyond deflate", "x", 1 << 20},
  };
  for (const TestEntry& entry : damaged) {
    const Bytes package = BuildPackage({entry, {"next", "sound"}});
    EXPECT_EQ(Unpacked(package, 0), std::nullopt) << entry.name;
    EXPECT_EQ(Unpacked(package, 1), "sound") << entry.name;
  }
  Bytes wrongChecksum = BuildPackage({{"a", "alpha"}});
  // A zlib stream ends with its checksum, so the data itself is still whole.
  wrongChecksum.back() ^= 1;
  EXPECT_EQ(Unpacked(wrongChecksum), std::nullopt);
}

TEST(UpdateReply, IsTheMarkerAndFourCharactersOfBuild) {
  const std::string marker = "Brindlecove update page, latest build: ";
  EXPECT_EQ(ParseUpdateReply(marker + " 031"), 31);
  EXPECT_EQ(ParseUpdateReply(marker + "7 \r\n"), 7);
  for (const char* build : {"031", "00031", "0031\n", "03a1", "3  1", "    ", "  -1"})
    EXPECT_EQ(ParseUpdateReply(marker + build), std::nullopt) << build;
  // The marker's capital letter counts.
  EXPECT_EQ(ParseUpdateReply("b" + marker.substr(1) + "0031"), std::nullopt);
}

}  // namespace
