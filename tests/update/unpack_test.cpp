/*
 * Tests that a package is installed whole or leaves the folder as it was. The fixture starts with
 * two old files, writes the package beside them and installs it, and then compares the names and
 * texts of all other files there. Failures come from damaged packages, from files and folders in
 * the way, and from a mover that refuses chosen moves.
 */
#include "update/unpack.h"

#include <gmock/gmock.h>

#include <map>

#include "framework/file.h"
#include "framework/path.h"
#include "tests/support/scratch.h"
#include "tests/update/package_builder.h"

using testing::IsEmpty;

namespace {

using Failure = InstallOutcome::Failure;
using Files = std::map<std::string, std::string>;

const TestEntry kFirst{"first.txt", "new first"}, kSecond{"second.txt", "new second"}, kAdded{"added.txt", "new"};

class Install : public testing::Test {
 protected:
  Install() {
    folder.Write("first.txt", "old first");
    folder.Write("second.txt", "old second");
  }

  // The mover can be replaced, so that a test can make a chosen move fail.
  InstallOutcome Unpack(const std::vector<TestEntry>& entries, const FileMover& move = MoveFileWaiting) {
    return Unpack(BuildPackage(entries), move);
  }
  InstallOutcome Unpack(ByteSpan package, const FileMover& move = MoveFileWaiting) {
    return InstallPackage(folder.Write("derovave.cmp", package), folder.Path(), move);
  }

  // Every file in the folder but the package.
  Files Contents() const {
    Files files;
    CFileFind find(folder / "*");
    while (const std::optional<FolderEntry> entry = find.Next())
      if (!entry->status.IsFolder() && entry->name != "derovave.cmp")
        files[entry->name] = AsText(ReadBytes(folder / entry->name));
    return files;
  }

  ScratchFolder folder;
  const Files old{{"first.txt", "old first"}, {"second.txt", "old second"}};
};

TEST_F(Install, ReplacesEveryFileOrNone) {
  // The count still says two entries, but the second one's stream lacks its last byte.
  Bytes cut = BuildPackage({kFirst, kSecond});
  cut.pop_back();
  // The damage comes last each time, behind sound entries, so a file that was put in place too
  // early and left there would show.
  const struct {
    const char* what;
    Bytes package;
  } damaged[] = {
      {"a name that leaves the folder", BuildPackage({kFirst, kSecond, {"..\\up.txt", "x"}})},
      {"a file that unpacks short", BuildPackage({kFirst, kAdded, {"second.txt", "short", 6}})},
      {"a file that unpacks long", BuildPackage({kFirst, {"second.txt", "long", 3}})},
      {"a package cut short", cut},
  };
  for (const auto& [what, package] : damaged) {
    EXPECT_EQ(Unpack(package).failure, Failure::kDamaged) << what;
    EXPECT_EQ(Contents(), old) << what;
  }
  // The type is spelt out to pick the overload that takes entries. No entries at all counts as
  // unreadable, not as damaged.
  EXPECT_EQ(Unpack(std::vector<TestEntry>{}).failure, Failure::kUnreadable);

  EXPECT_TRUE(Unpack({kFirst, kSecond, kAdded}).Installed());
  EXPECT_EQ(Contents(), (Files{{"first.txt", "new first"}, {"second.txt", "new second"}, {"added.txt", "new"}}));
}

TEST_F(Install, PutsBackWhatItMovedWhenAFileCannotBeReplaced) {
  CreateDirectory((folder / "taken").c_str(), nullptr);
  folder.Write("kept.txt", "old kept");
  SetFileAttributes((folder / "kept.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  Files before = old;
  before["kept.txt"] = "old kept";
  // A folder has the name of the one entry, a read-only file that of the other. Ahead of them,
  // first.txt must get its old text back and added.txt must vanish again.
  for (const char* name : {"taken", "kept.txt"}) {
    const InstallOutcome outcome = Unpack({kFirst, kAdded, {name, "x"}});
    EXPECT_EQ(outcome.failure, Failure::kCannotWrite) << name;
    EXPECT_EQ(outcome.entry, name);
    EXPECT_EQ(Contents(), before) << name;
  }
  SetFileAttributes((folder / "kept.txt").c_str(), FILE_ATTRIBUTE_NORMAL);

  // The first two are in place by the time the third is found in use.
  const UniqueHandle reader(NullIfInvalid(
      CreateFile((folder / "second.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)));
  // The handle shares reading alone, so Windows lets nobody rename or replace the file, while
  // Contents can still read it.
  ASSERT_TRUE(reader);
  const InstallOutcome outcome = Unpack({kFirst, kAdded, kSecond});
  EXPECT_EQ(outcome.failure, Failure::kCannotWrite);
  EXPECT_EQ(outcome.entry, "second.txt");
  EXPECT_THAT(outcome.stranded, IsEmpty());
  EXPECT_EQ(Contents(), before);
}

TEST_F(Install, KeepsAFormerFileThatCannotBePutBack) {
  // The third file cannot be placed, and the first one's former file then cannot take its name again.
  const auto move = [this](const std::string& from, const std::string& to, bool replace) {
    // Moving the new first.txt in does not ask to replace, so it passes; putting the former one
    // back does, and is refused. The way back for second.txt stays open.
    return to != folder / "added.txt" && !(to == folder / "first.txt" && replace) && MoveFileWaiting(from, to, replace);
  };
  const InstallOutcome outcome = Unpack({kFirst, kSecond, kAdded}, move);
  EXPECT_EQ(outcome.failure, Failure::kCannotWrite);
  EXPECT_EQ(outcome.entry, "added.txt");
  ASSERT_EQ(outcome.stranded.size(), 1u);
  EXPECT_EQ(outcome.stranded[0].name, "first.txt");
  const std::string keptAs = GetFileNameExt(outcome.stranded[0].formerPath);
  // The old text is not lost: it lies under the name that the outcome reports.
  EXPECT_EQ(Contents(), (Files{{"first.txt", "new first"}, {"second.txt", "old second"}, {keptAs, "old first"}}));
}

TEST_F(Install, KeepsTheLastOfTwoEntriesForOneFile) {
  EXPECT_TRUE(Unpack({kFirst, {"first.txt", "newer first"}}).Installed());
  EXPECT_EQ(Contents(), (Files{{"first.txt", "newer first"}, {"second.txt", "old second"}}));
  // However it is spelt, and though it was not there before.
  EXPECT_TRUE(Unpack({kAdded, kSecond, {"ADDED.TXT", "newer"}}).Installed());
  // The file bears the spelling of the later entry.
  const Files installed{{"ADDED.TXT", "newer"}, {"first.txt", "newer first"}, {"second.txt", "new second"}};
  EXPECT_EQ(Contents(), installed);

  const UniqueHandle reader(NullIfInvalid(
      CreateFile((folder / "second.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)));
  // first.txt is replaced twice before second.txt fails. Undoing must lead back to "newer first",
  // which stood there before the package, and not to the "new first" of the earlier entry.
  EXPECT_EQ(Unpack({kFirst, {"first.txt", "newest first"}, kSecond}).failure, Failure::kCannotWrite);
  EXPECT_EQ(Contents(), installed);
}

}  // namespace
