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

// What a killed writer left is cleared by the next replace of the file; a draft that someone holds is not.
TEST(ReplaceFileWith, ClearsOnlyTheDraftsOfDeadWriters) {
  const ScratchFolder folder;
  const std::string path = folder.Write("a.tms", "old");
  std::string draft;
  EXPECT_TRUE(ReplaceFileWith(path, [&](CFile& outer) {
    draft = folder.Run("printf %s ~bc*.tmp");
    const bool inner = ReplaceFileWith(path, AsBytes("inner"));
    EXPECT_EQ(folder.Run("printf %s ~bc*.tmp"), draft) << "the writer's draft has gone";
    return inner && outer.Write(AsBytes("outer"));
  }));
  EXPECT_EQ(folder.Run("ls -A; cat a.tms"), "a.tms\nouter");

  ASSERT_TRUE(IsDraftName(draft));
  const std::string slot = draft.substr(0, draft.size() - 5);
  folder.Write(draft, "dead");
  folder.Write(slot + "7.tmp", "dead too");
  folder.Write("~bc0-0.tmp", "another file's");
  const std::string held = folder.Write(slot + "3.tmp", "held");
  {
    const auto holder = CFile::Open(held);
    EXPECT_TRUE(ReplaceFileWith(path, AsBytes("new")));
  }
  EXPECT_EQ(folder.Run("LC_ALL=C ls -A | xargs echo"), "a.tms ~bc0-0.tmp " + slot + "3.tmp\n");
  EXPECT_TRUE(ReplaceFileWith(folder / "A.TMS", AsBytes("newer")));
  EXPECT_EQ(folder.Run("LC_ALL=C ls -A | xargs echo; cat a.tms"), "a.tms ~bc0-0.tmp\nnewer");
}

namespace {

// As a library writes a file by its name: created anew, keeping writers out, and closed before it returns.
bool WriteAsALibrary(const std::string& name, std::string_view text) {
  const UniqueHandle file(NullIfInvalid(CreateFile(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                                   FILE_ATTRIBUTE_NORMAL, nullptr)));
  DWORD written = 0;
  return file && WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

// A library that is handed a draft may replace that file by its name in turn, here inside the replace of another file.
// It writes the draft where it lies, which only the outer replace makes whole or deletes, and leaves no draft of a
// draft that no later replace would look for.
TEST(ReplaceFileByName, ADraftThatIsReplacedByNameAgainIsWrittenInPlace) {
  const ScratchFolder folder;
  folder.Write("a.matte.avi", "old matte");
  folder.Write("a.avi", "old clip");
  for (const bool whole : {false, true}) {
    std::string seen;
    const auto writeInPlace = [&](const std::string& draft, std::string_view text) {
      return ReplaceFileByName(draft, [&](const std::string& name) {
        seen += folder.Run("ls -A | grep -c '^~bc.*\\.tmp$'") + (name == draft ? "in place\n" : "beside\n");
        return whole && WriteAsALibrary(name, text);
      });
    };
    EXPECT_EQ(ReplaceFileByName(folder / "a.matte.avi",
                                [&](const std::string& matte) {
                                  return ReplaceFileByName(folder / "a.avi", [&](const std::string& clip) {
                                    return writeInPlace(clip, "new clip") && writeInPlace(matte, "new matte");
                                  });
                                }),
              whole);
    EXPECT_EQ(seen, whole ? "2\nin place\n2\nin place\n" : "2\nin place\n");
    EXPECT_EQ(folder.Run("ls -A | xargs echo; cat a.avi a.matte.avi"),
              whole ? "a.avi a.matte.avi\nnew clipnew matte" : "a.avi a.matte.avi\nold clipold matte");
  }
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
