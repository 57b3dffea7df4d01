#include "framework/file.h"

#include <gtest/gtest.h>

#include "tests/support/scratch.h"

TEST(ReplaceFileWith, LeavesTheOldContentsOrTheNewAndNothingElse) {
  const ScratchFolder folder;
  const std::string path = folder.Write("a.tms", "old");

  EXPECT_FALSE(ReplaceFileWith(path, [](CFile& file) { return !file.Write(AsBytes("half")); }));
  EXPECT_THROW(ReplaceFileWith(path, [](CFile&) -> bool { throw std::bad_alloc(); }), std::bad_alloc);
  {
    const auto heldByAnother = CFile::Open(path, CFile::Mode::kUpdate);
    EXPECT_FALSE(ReplaceFileWith(path, AsBytes("locked")));
  }
  SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(ReplaceFileWith(path, AsBytes("read-only")));
  EXPECT_EQ(folder.Run("ls -A; cat a.tms"), "a.tms\nold");

  SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(ReplaceFileWith(path, AsBytes("new")));
  EXPECT_EQ(folder.Run("ls -A; cat a.tms"), "a.tms\nnew");
}

TEST(EnsureFileGone, DeletesOnlyWhatNobodyHoldsOrProtects) {
  const ScratchFolder folder;
  EXPECT_TRUE(EnsureFileGone(folder / "never.avi"));
  EXPECT_TRUE(EnsureFileGone(folder / R"(none\never.avi)"));

  const std::string held = folder.Write("held.avi"), locked = folder.Write("locked.avi"), plain = folder.Write("a.avi");
  folder.Write(R"(folder.avi\inside)");
  SetFileAttributes(locked.c_str(), FILE_ATTRIBUTE_READONLY);
  {
    const auto heldByAnother = CFile::Open(held, CFile::Mode::kUpdate);
    EXPECT_FALSE(EnsureFileGone(held));
  }
  EXPECT_FALSE(EnsureFileGone(locked));
  EXPECT_FALSE(EnsureFileGone(folder / "folder.avi"));
  EXPECT_TRUE(EnsureFileGone(plain));
  EXPECT_EQ(folder.Run("ls -A | xargs echo -n"), "folder.avi held.avi locked.avi");
  SetFileAttributes(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
}
