#include "media/util/file_names.h"

#include <gtest/gtest.h>

using Names = std::vector<std::string>;

TEST(FileNames, TellTheKindOfAFile) {
  EXPECT_EQ(GetFileKindByExtension(R"(c:\x\MSG.tms)"), ExtensionKind::kMessage);
  EXPECT_EQ(GetFileKindByExtension("a.Tiff"), ExtensionKind::kImage);
  for (const char* path : {R"(C:\a.jpg\file)", "pic.jpeg", "tms"})
    EXPECT_EQ(GetFileKindByExtension(path), ExtensionKind::kOther) << path;

  EXPECT_TRUE(IsMessageNumberFile(R"(c:\x\00012345.TMS)"));
  for (const char* path : {"000012345.tms", "0012345.tms", "0000123a.tms", "00012345.tga"})
    EXPECT_FALSE(IsMessageNumberFile(path)) << path;

  EXPECT_TRUE(IsAccessDatabaseFile(R"(c:\x\Shows.MDB)"));
  for (const char* path : {R"(C:\a.mdb\file)", "a.mdbx", "mdb"}) EXPECT_FALSE(IsAccessDatabaseFile(path)) << path;
}

TEST(FileNames, OfMachineMessagesAreNormalized) {
  EXPECT_EQ(NormalizeOrrelanMessageName(R"(c:\x\.0042)", true), ".0042");
  EXPECT_EQ(NormalizeOrrelanMessageName("7", false), ".0007");
  EXPECT_EQ(NormalizeOrrelanMessageName("", false), ".0000");
  EXPECT_FALSE(NormalizeOrrelanMessageName("0042", true));
  for (const char* name : {"12345", ".12", ".00420"}) EXPECT_FALSE(NormalizeOrrelanMessageName(name, false)) << name;
}

TEST(FileNames, OfNewFoldersFillTheFirstGap) {
  EXPECT_EQ(NewFolderName(Names{"New Folder", "New Folder (1)", "new folder (3)"}), "New Folder (2)");
  EXPECT_EQ(NewFolderName(Names{"New Folder (x)", "New Folder ()", "New Folder (", "New Folder (1)"}), "New Folder");
  EXPECT_EQ(NewOrrelanFolderName("NEWS", Names{"news", "NEWS01", "NEWS2A", "NEWS3"}), "NEWS2");
}

TEST(IsPrintableText, NeedsTheZeroByte) {
  EXPECT_TRUE(IsPrintableText(Bytes{' ', '~', 0, 0xFF}));
  EXPECT_FALSE(IsPrintableText(Bytes{'a', 'b'}));
  EXPECT_FALSE(IsPrintableText(Bytes{'a', 0x7F, 0}));
}

TEST(FormatKilobytes, RoundsUpAndGroups) {
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0 KB"}, {1, "1 KB"}, {999 * 1024, "999 KB"}, {999 * 1024 + 1, "1,000 KB"}, {5ull << 30, "5,242,880 KB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatKilobytes(bytes), text);
}
