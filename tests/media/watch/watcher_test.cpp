#include <gmock/gmock.h>

#include <random>
#include <set>

#include "framework/ansi.h"
#include "framework/file.h"
#include "framework/path.h"
#include "media/watch/directory_watcher.h"
#include "resources/messages.h"
#include "tests/support/dropped_failures.h"
#include "tests/support/scratch.h"
#include "tests/support/waiting.h"

namespace {

using testing::Contains;
using testing::ElementsAre;

struct Recorder : CDirectoryChangeHandler {
  void OnFileAdded(const std::string& path) override {
    files.insert(path);
    Note("added " + GetFileNameExt(path));
  }
  void OnFileRemoved(const std::string& path) override { files.erase(path); }
  void OnFileRenamed(const std::string& from, const std::string& to) override {
    files.erase(from);
    files.insert(to);
    Note("renamed " + GetFileNameExt(from) + " " + GetFileNameExt(to));
  }
  void OnChangesLost(const std::string&) override { Note("lost"); }
  void OnReadError(DWORD, const std::string&) override { Note("error"); }
  void OnWatchStarted(DWORD, const std::string&) override { Note("started"); }
  void OnWatchStopped(const std::string&) override { Note("stopped"); }

  void Note(const std::string& event) {
    events.push_back(event);
    if (event == trigger && reaction) std::exchange(reaction, nullptr)();
  }
  bool Await(const std::string& event) {
    return WaitUntil([&] { return std::ranges::count(events, event) > 0; });
  }

  std::vector<std::string> events;
  std::set<std::string> files;
  std::string trigger;
  std::function<void()> reaction;
};

class Watcher : public testing::Test {
 protected:
  DWORD Watch(const std::string& path, bool subtree = false) {
    return watcher->WatchDirectory(path, kBrowserNotifyFilter, handler, subtree);
  }

  // Starts the watch and leaves the change "added a" waiting, with more behind it.
  void WatchWithChangesInFlight() {
    ASSERT_EQ(Watch(folder.Path()), 0u);
    ASSERT_TRUE(handler->Await("started"));
    for (const char* name : {"a", "b", "c", "d"}) folder.Write(name);
    MSG wake;
    while (!PeekMessage(&wake, nullptr, WM_DELAYED_NOTIFICATION, WM_DELAYED_NOTIFICATION, PM_NOREMOVE)) WaitMessage();
  }

  void ExpectStoppedOnceAndForAll() {
    EXPECT_EQ(std::ranges::count(handler->events, "stopped"), 1);
    EXPECT_EQ(handler->events.back(), "stopped");
    EXPECT_EQ(handler.use_count(), 1);
    EXPECT_EQ(FindWindow("Delayed_Message_Sender", nullptr), nullptr);
  }

  const ScratchFolder folder;
  const std::shared_ptr<Recorder> handler = std::make_shared<Recorder>();
  std::unique_ptr<CDirectoryChangeWatcher> watcher = std::make_unique<CDirectoryChangeWatcher>();
};

TEST_F(Watcher, RefusesWhatItCannotWatch) {
  EXPECT_EQ(Watch(""), 87u);
  EXPECT_EQ(watcher->WatchDirectory(folder.Path(), 0, handler), 87u);
  EXPECT_EQ(Watch(folder.Write("file")), 161u);
  EXPECT_FALSE(watcher->UnwatchAllDirectories());
  EXPECT_EQ(handler.use_count(), 1);
}

TEST_F(Watcher, ASecondWatchReplacesTheFirstAndHoldsTheFolderUntilItEnds) {
  const std::string show = folder / "show", other = folder / "other";
  folder.Write("show/a.tms");
  ASSERT_EQ(Watch(show), 0u);
  ASSERT_EQ(Watch(folder / "SHOW"), 0u);
  MoveFile((show + "\\a.tms").c_str(), (show + "\\b.tms").c_str());
  ASSERT_TRUE(handler->Await("renamed a.tms b.tms"));
  EXPECT_THAT(handler->events, ElementsAre("started", "stopped", "started", "renamed a.tms b.tms"));

  EXPECT_FALSE(MoveFile(show.c_str(), other.c_str()));
  EXPECT_TRUE(handler->UnwatchDirectory());
  EXPECT_FALSE(watcher->IsWatchingDirectory(show));
  EXPECT_TRUE(MoveFile(show.c_str(), other.c_str()));
}

TEST_F(Watcher, ARandomBurstAddsUpToWhatIsOnDisk) {
  ASSERT_EQ(Watch(folder.Path()), 0u);
  std::mt19937 random(7);
  for (int step = 0; step < 600; ++step) {
    const std::string name = std::to_string(random() % 40), other = std::to_string(random() % 40);
    if (step % 3 == 0) folder.Write(name);
    if (step % 3 == 1) MoveFile((folder / name).c_str(), (folder / other).c_str());
    if (step % 3 == 2) DeleteFile((folder / name).c_str());
  }
  folder.Write("last");
  ASSERT_TRUE(handler->Await("added last"));

  std::set<std::string> onDisk;
  for (CFileFind find(folder / "*"); const auto entry = find.Next();) onDisk.insert(folder / entry->name);
  EXPECT_EQ(handler->files, onDisk);
}

TEST_F(Watcher, AStopDeliversWhatWaitsAndLeavesTheHostsMessagesAndQuitAlone) {
  WatchWithChangesInFlight();
  PostThreadMessage(GetCurrentThreadId(), WM_APP, 0, 0);
  PostQuitMessage(42);
  EXPECT_TRUE(watcher->UnwatchAllDirectories());
  EXPECT_THAT(handler->events, Contains("added a"));

  std::map<UINT, WPARAM> left;
  for (MSG message; PeekMessage(&message, nullptr, 0, 0, PM_REMOVE); DispatchMessage(&message))
    left[message.message] = message.wParam;
  EXPECT_TRUE(left.contains(WM_APP));
  EXPECT_EQ(left[WM_QUIT], 42u);
  ExpectStoppedOnceAndForAll();
}

TEST_F(Watcher, ItsDestructorDeliversOnlyTheStopNotice) {
  WatchWithChangesInFlight();
  watcher.reset();
  EXPECT_THAT(handler->events, ElementsAre("started", "stopped"));
  EXPECT_TRUE(handler->UnwatchDirectory());
}

TEST_F(Watcher, AHandlerMayStopItsWatchOrDestroyTheWatcherInADeliveryOrInAStop) {
  const std::function<void()> reactions[] = {[&] { watcher->UnwatchAllDirectories(); }, [&] { watcher.reset(); },
                                             [&] { handler->UnwatchDirectory(); }};
  for (const bool duringStop : {false, true}) {
    for (const auto& reaction : reactions) {
      watcher = std::make_unique<CDirectoryChangeWatcher>();
      for (const char* name : {"a", "b", "c", "d"}) DeleteFile((folder / name).c_str());
      handler->events.clear();
      handler->trigger = "added a";
      handler->reaction = reaction;
      WatchWithChangesInFlight();
      if (duringStop) watcher->UnwatchDirectory(folder.Path());
      ASSERT_TRUE(handler->Await("stopped"));
      EXPECT_FALSE(handler->reaction);
      ExpectStoppedOnceAndForAll();
    }
  }
}

TEST_F(Watcher, AStopNoticeMayStartTheNextWatchAndThrow) {
  ASSERT_EQ(Watch(folder.Path()), 0u);
  handler->trigger = "stopped";
  handler->reaction = [&] { throw Watch(folder.Path()); };
  ExpectDroppedFailures(1);
  watcher->UnwatchAllDirectories();
  folder.Write("a");
  EXPECT_TRUE(handler->Await("added a"));
}

TEST_F(Watcher, ARecordThatOverflowsTheBufferIsALossAndTheWatchGoesOn) {
  ASSERT_EQ(Watch(folder.Path(), true), 0u);
  std::vector<std::wstring> chain{LR"(\\?\)" + ToWide(folder.Path())};
  for (size_t depth = 1; depth <= 9; ++depth) {
    chain.push_back(chain.back() + L'\\' + std::wstring(250, L'x'));
    ASSERT_TRUE(CreateDirectoryW(chain.back().c_str(), nullptr));
    ASSERT_TRUE(WaitUntil([&] { return handler->events.size() > depth; }));
  }
  EXPECT_EQ(handler->events.back(), "lost");
  folder.Write("a");
  EXPECT_TRUE(handler->Await("added a"));
  for (; chain.size() > 1; chain.pop_back()) RemoveDirectoryW(chain.back().c_str());
}

TEST_F(Watcher, ABacklogBecomesOneLossAndAReadErrorEndsTheWatchFirst) {
  const auto delayed =
      CDelayedDirectoryChangeHandler::Create(handler, "c:\\", {0, "c:\\", "", ""}, [&] { handler->Note("ended"); });
  for (size_t count = 0; count < 2 * CDelayedNotifier::kCapacity + 1; ++count)
    delayed->Notifier()->Put({ChangeKind::kAdded, "c:\\old"});
  delayed->Notifier()->Put({ChangeKind::kAdded, "c:\\new"});
  delayed->Notifier()->Put({ChangeKind::kReadError});
  ASSERT_TRUE(handler->Await("error"));
  EXPECT_THAT(handler->events, ElementsAre("lost", "added new", "ended", "error"));
}

}  // namespace
