/*
 * Checks the stored form of folders and their queries against bytes written out by hand, and how a
 * folder's path is split into names. TwoFolders is the encoding of kListing followed by kSearch,
 * so a change to one of the three needs a change to another.
 */
#include "stores/tavrix/stored_folders.h"

#include <gmock/gmock.h>

#include "tests/support/scratch.h"

using testing::ElementsAre;

namespace {

const StoredFolder kListing{R"(S\A)", {.server = "10.0.0.1"}};
const StoredFolder kSearch{R"(S\A\B)", {0, 7, 1, 2, 300, 2, "h", {" \tW", "Or"}}};

Bytes TwoFolders() {
  return Hex(
      "02000000"
      "03 535C41     01000000 02000000 64000000 00000000 00000000 00000000 00000000 08 31302E302E302E31 0000"
      "05 535C415C42 01000000 00000000 07000000 01000000 02000000 2C010000 02000000 01 68 0200 03 200957 02 4F72");
}

TEST(StoredFolders, HaveTheirFixedForm) {
  Bytes stored = TwoFolders();
  EXPECT_EQ(EncodeStoredFolders({kListing, kSearch}), stored);
  EXPECT_EQ(EncodeStoredFolders({}), Hex("00000000"));
  // Ahead of it lie four bytes of count, one of length and three of path.
  stored[8] = 9;  // the first search's version
  EXPECT_THAT(DecodeStoredFolders(stored), ElementsAre(kListing, kSearch));
}

TEST(StoredFolders, BeforeTheDamageAreKept) {
  Bytes stored = TwoFolders();
  stored.pop_back();
  // The count becomes 0x7F000002, so decoding has to stop where the bytes run out, within the
  // second folder.
  stored[3] = 0x7F;
  EXPECT_THAT(DecodeStoredFolders(stored), ElementsAre(kListing));
  // Read as a signed number the count is now negative, and not even the intact first folder is
  // given.
  stored[3] = 0xFF;
  EXPECT_THAT(DecodeStoredFolders(stored), ElementsAre());
}

TEST(StoredFolders, AreNamedWithoutTheirConnection) {
  EXPECT_THAT(kSearch.Names("S"), ElementsAre("A", "B"));
  EXPECT_THAT(kSearch.Names("Copied from S"), ElementsAre("A", "B"));
  EXPECT_THAT(kSearch.Names(R"(S\A)"), ElementsAre("B"));
}

}  // namespace
