#include "media/watch/file_watch.h"

#include <gmock/gmock.h>

#include "framework/file.h"
#include "framework/scope.h"
#include "media/util/folders.h"
#include "resources/messages.h"
#include "tests/support/failing_posts.h"
#include "tests/support/scratch.h"
#include "tests/support/waiting.h"

namespace {

struct Target : CWnd {
  Target() {
    BindMessage(WM_WATCH_FILE_ADDED, &Target::OnPath<'+'>);
    BindMessage(WM_WATCH_FILE_REMOVED, &Target::OnPath<'-'>);
    BindMessage(WM_WATCH_FILE_MODIFIED, &Target::OnPath<'~'>);
    BindMessage(WM_WATCH_CHANGES_LOST, &Target::OnPath<'?'>);
    BindMessage(WM_WATCH_FILE_RENAMED, &Target::OnRenamed);
    Create(nullptr, {.style = WS_POPUP | WS_VISIBLE});
  }
  template <char kSign>
  void OnPath(int id, const char* path) {
    seen += std::to_string(id) + kSign + path + ';';
  }
  void OnRenamed(int, const RenamedPaths& paths) { seen += paths.oldPath + '>' + paths.newPath + ';'; }
  bool Await(const char* text) {
    return WaitUntil([&] { return seen.find(text) != std::string::npos; });
  }

  std::string seen;
};

TEST(FileWatch, TellsItsTargetOfChangesOnADrive) {
  Target target;
  CFileWatch watch;
  watch.Start(true, false);
  watch.SetTarget(target.Handle(), 7);
  CFile::Open(R"(C:\x.tms)", CFile::Mode::kCreate)->Write(AsBytes("text"));
  EXPECT_TRUE(target.Await(R"(7+C:\x.tms;)"));
  EXPECT_TRUE(target.Await(R"(7~C:\x.tms;)"));
  MoveFile(R"(C:\x.tms)", R"(C:\y.tms)");
  EXPECT_TRUE(target.Await(R"(C:\x.tms>C:\y.tms;)"));
  DeleteFile(R"(C:\y.tms)");
  EXPECT_TRUE(target.Await(R"(7-C:\y.tms;)"));
}

TEST(FileWatch, ALossIsAMessageOfItsOwn) {
  Target target;
  CTamsoChangeHandler handler;
  handler.SetTarget(target.Handle());
  static_cast<CDirectoryChangeHandler&>(handler).OnChangesLost(R"(C:\Show)");
  EXPECT_EQ(target.seen, R"(0?C:\Show;)");
}

TEST(FolderSearch, FindsEachFolderOnceAndOutlivesTheActiveWindow) {
  const ScratchFolder folder;
  for (const char* name : {"a/1.tms", "a/2.tms", "b/deep/1.TMS", "c/1.tmsx", "d.old/1.tms", "e/named.tms/x"})
    folder.Write(name);
  folder.Run("ln -s .. a/up && ln -s b/deep link");
  const ScopeExit unlink([&] { folder.Run("find -type l -delete"); });  // the clean-up would follow them
  ClearPathList();
  Target active;
  SetFocus(active.Handle());

  const MessageFolderSearch search({folder.Path()}, "FolderSearchTest");
  EXPECT_EQ(GetFocus(), active.Handle());
  active.DestroyWindow();
  ASSERT_TRUE(WaitUntil([&] { return !search.IsSearching() && IsInPathList(folder / "link"); }));
  for (const char* found : {"a", "b\\deep"}) EXPECT_TRUE(WaitUntil([&] { return IsInPathList(folder / found); }));
  for (const char* passed : {"c", "d.old", "e", "a\\up"}) EXPECT_FALSE(IsInPathList(folder / passed)) << passed;
  EXPECT_FALSE(IsInPathList(folder / "a" + folder / "a"));
}

// The folders found after it bring it in, and so does the end of the search when it was the last.
TEST(FolderSearch, APostThatFailsHoldsNothingBackUntilTheSearchEnds) {
  for (const std::vector<const char*>& folders : {std::vector{"a"}, std::vector{"a", "b", "c"}}) {
    const ScratchFolder folder;
    for (const char* name : folders) folder.Write(std::string(name) + "/1.tms");
    ClearPathList();
    const FailingPosts failing(WM_MESSAGE_FOLDER_FOUND, 1);
    const MessageFolderSearch search({folder.Path()}, "FolderSearchTest");
    ASSERT_TRUE(WaitUntil([&] { return !search.IsSearching(); }));
    for (const char* found : folders) {
      EXPECT_TRUE(WaitUntil([&] { return IsInPathList(folder / found); }, std::chrono::seconds(5)))
          << found << " of " << folders.size();
    }
    EXPECT_EQ(failing.Failed(), 1);
  }
}

TEST(FileWatch, ASecondSearchStartsAfreshAndAStopKeepsWhatWasFound) {
  const TemporaryFile atRoot(R"(C:\root.tms)");
  CFile::Open(atRoot.Path(), CFile::Mode::kCreate);
  {
    CFileWatch watch;
    g_pCurrentScanner.Add(&watch);
    watch.Start(false, true);
    AddToPathList("stale");
    watch.Start(false, true);
    ASSERT_TRUE(WaitUntil([] { return IsInPathList("C:\\"); }));
    watch.Stop();
    EXPECT_FALSE(watch.IsSearching());
    EXPECT_TRUE(IsInPathList("C:\\"));
    EXPECT_FALSE(IsInPathList("stale"));
    watch.Start(false, true);
  }
  EXPECT_FALSE(g_pCurrentScanner);
}

}  // namespace
