// List, pane and tree follow what others do to the disk.
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "framework/file.h"
#include "framework/path.h"
#include "framework/text.h"
#include "media/tags/file_tags.h"
#include "resources/messages.h"
#include "resources/resource.h"
#include "tests/support/failing_posts.h"
#include "tests/support/operator/module_test.h"
#include "tests/support/operator/module_threads.h"

using namespace testing;

namespace {

enum Column { kSize = 1, kDescription = 6 };

class Following : public ModuleTest {
 protected:
  void Move(const std::string& from, const std::string& to) {
    MoveFileEx((folder / from).c_str(), (folder / to).c_str(), MOVEFILE_REPLACE_EXISTING);
  }

  void MakeFolder(const std::string& name) { ASSERT_TRUE(CreateDirectory((folder / name).c_str(), nullptr)); }

  void AwaitCell(const std::string& name, int column, const std::string& text) {
    ui::Await(text + " in the row of " + name, [&] { return List().Row(name)[column] == text; });
  }

  void AwaitChildren(const ui::Texts& path, const ui::Texts& names) {
    ui::Await("the nodes " + PrintToString(names),
              [&] { return Value(Tree().Children(path), UnorderedElementsAreArray(names)); });
  }

  void AwaitTheDisk() {
    std::map<std::string, uint64_t> files;
    for (CFileFind find(folder / "*"); const auto entry = find.Next();) files[entry->name] = entry->status.size;
    ui::Texts names, sizes, messages;
    for (const auto& [name, size] : files) {
      names.push_back(name);
      sizes.push_back(std::to_string(size / 1024) + " KB");
      if (name.ends_with(".tms")) messages.push_back(name);
    }
    List().WaitForNames(names);
    ui::Await("the sizes", [&] { return List().Column(kSize) == sizes; });
    Pane().WaitForNames(messages);
  }
};

TEST_F(Following, ABurstOfRandomChangesEndsEqualToTheDisk) {
  folder.Write("stays.txt");
  OpenBrowser();
  std::mt19937 random(7);
  const auto anyName = [&] {
    return Format("%02d", static_cast<int>(random() % 20)) + (random() % 4 ? ".tms" : ".dat");
  };
  // A short burst arrives change by change; a long one may overflow the system's buffer.
  for (const int changes : {12, 12, 12, 12, 300, 12}) {
    for (int count = 0; count < changes; ++count) {
      const std::string name = anyName();
      const Bytes contents(random() % 9 * 1024);
      switch (random() % 4) {
        case 0: folder.Write(name, contents); break;
        case 1: ReplaceFileWith(folder / name, contents, Durability::kCached); break;
        case 2: Move(name, anyName()); break;
        default: DeleteFile((folder / name).c_str());
      }
    }
    AwaitTheDisk();
  }
}

// As the system may, in a long burst: one notice never comes, and nothing says that changes were lost.
LRESULT CALLBACK DropARemoval(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR name) {
  const auto path = [lParam] { return std::string_view(reinterpret_cast<const char*>(lParam)); };
  if (message == WM_WATCH_FILE_REMOVED && path().ends_with(reinterpret_cast<const char*>(name))) {
    RemoveWindowSubclass(list, DropARemoval, id);
    return 0;
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

class MissingNotice : public Following {
 protected:
  // 150 files go at once, and of one of them, take00077.tga, the list hears nothing. They came before the browser
  // opened, so that no listing after a burst of their own can see them go.
  void RemoveManyAndLoseANotice() {
    folder.Write("stays.txt");
    folder.Run("seq -f take%05g.tga 150 | xargs touch");
    OpenBrowser();
    ui::Await("the rows", [&] { return List().Names().size() == 151; });
    const HWND list = List();
    host.Run([&] { SetWindowSubclass(list, DropARemoval, 0, reinterpret_cast<DWORD_PTR>("\\take00077.tga")); });
    folder.Run("rm take*.tga");
  }
};

TEST_F(MissingNotice, ALongBurstEndsEqualToTheDisk) {
  RemoveManyAndLoseANotice();
  List().WaitForNames({"stays.txt"});
}

// A file changes every 100 ms, so the folder is never quiet for long, until the lost file's row has gone.
TEST_F(MissingNotice, AFolderThatStaysBusyComesEqualToTheDisk) {
  RemoveManyAndLoseANotice();
  std::atomic<bool> done = false;
  std::thread writer([&] {
    for (int round = 0; !done; ++round, Sleep(100)) folder.Write("busy.txt", Bytes(round % 4 * 1024));
  });
  const bool gone =
      WaitUntil([&] { return !Value(List().Names(), Contains("take00077.tga")); }, std::chrono::seconds(10));
  done = true;
  writer.join();
  EXPECT_TRUE(gone) << "the row of a file that went, while the folder stayed busy";
  List().WaitForNames({"busy.txt", "stays.txt"});
}

TEST_F(Following, AFileThatIsReplacedKeepsItsOneRowAndItsSelection) {
  const std::string path = WriteMessage("a.tms");
  WriteMessageInfoTag(WriteMessage("b.tms"), {.keyWords = "", .description = "Middle"});
  OpenBrowser();
  List().ClickHeader("Description");
  List().Select({"a.tms"});

  ReplaceFileWith(path, [&](CFile& draft) {
    folder.Write("later.txt");
    List().IndexOf("later.txt");
    EXPECT_THAT(List().Names(), Not(Contains(StartsWith("~"))));
    return draft.Write(Bytes(5000));
  });
  AwaitCell("a.tms", kSize, "5 KB");
  WriteMessageInfoTag(path, {.keyWords = "", .description = "Zenith"});
  List().WaitForNames({"later.txt", "b.tms", "a.tms"});
  Pane().WaitForNames({"b.tms", "a.tms"});
  EXPECT_THAT(List().Selection(), ElementsAre("a.tms"));
}

TEST_F(Following, AFileIsReadOnceItsWriterLetsGo) {
  const std::string model = WriteMessage("model.tms");
  WriteMessageInfoTag(model, {.keyWords = "", .description = "Late news"});
  OpenBrowser();
  std::optional<CFile> writer(
      UniqueHandle(CreateFile((folder / "new.tms").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)));
  writer->Write(ReadBytes(model));
  folder.Write("later.txt");
  List().IndexOf("later.txt");
  EXPECT_EQ(List().Row("new.tms")[kDescription], "");
  writer.reset();
  AwaitCell("new.tms", kDescription, "Late news");
}

// The parameter is the message whose first post fails, as in a full queue, or none. (The tree's listing is made up
// for by the one that the list asks for at its end.)
class LosingChanges : public Following, public testing::WithParamInterface<UINT> {};
INSTANTIATE_TEST_SUITE_P(, LosingChanges, testing::Values(0, WM_FOLDER_DESCRIBED));

TEST_P(LosingChanges, AreMadeUpForByAFreshListing) {
  for (int number = 100; number < 200; ++number) folder.Write(Format("%d.txt", number));
  MakeFolder("Old");
  OpenBrowser();
  const FailingPosts failing(GetParam(), 1, GetModuleHandle(standin::kModuleName));
  List().Select({"150.txt"});
  const POINT place = List().PointOf("150.txt");
  const ui::Texts shown = Tree().SelectedPath();

  const HWND list = List(), tree = Tree();
  host.Run([&] {
    ui::Ask(list, WM_WATCH_CHANGES_LOST, 0, folder.Path().c_str());
    ui::Ask(tree, WM_WATCH_CHANGES_LOST, 0, "C:\\");
    Move("Old", "New");
    Move("199.txt", "199.tms");
  });
  Pane().WaitForNames({"199.tms"});
  AwaitChildren(shown, {"New"});
  EXPECT_EQ(List().Names().front(), "New");
  EXPECT_THAT(List().Selection(), ElementsAre("150.txt"));
  EXPECT_EQ(List().PointOf("150.txt").y, place.y);
  EXPECT_EQ(failing.Failed(), GetParam() ? 1 : 0);
}

// The fresh listing runs on a worker, which takes a second or so for this folder.
class Refilling : public Following {
 protected:
  static constexpr int kCount = 5000;

  Refilling() {
    WriteMessageInfoTag(WriteMessage("model.tms"), {.keyWords = "", .description = "Story"});
    folder.Run(
        Format("mkdir Shown; seq 0 %d | awk '{printf \"Shown/%%05d.tms\\n\", $1}' |"
               "xargs -n 500 sh -c 'tee \"$@\" < model.tms > /dev/null' sh; rm model.tms",
               kCount - 1));
    OpenBrowser(folder / "Shown");
    List().IndexOf(Format("%05d.tms", kCount - 1));
  }

  // Returns once the listing's worker runs, with a rename that only the listing can see.
  std::vector<UniqueHandle> LoseChanges(const std::function<void()>& meanwhile = {}) {
    const std::set<DWORD> before = ui::ModuleThreads();
    const HWND list = List();
    host.Run([&] {
      ui::Ask(list, WM_WATCH_CHANGES_LOST, 0, (folder / "Shown").c_str());
      Move("Shown\\00001.tms", "Shown\\renamed.tms");
      if (meanwhile) meanwhile();
    });
    std::vector<UniqueHandle> listing;
    ui::Await("the listing's worker", [&] {
      for (const DWORD id : ui::ModuleThreads())
        if (!before.contains(id)) listing.emplace_back(OpenThread(SYNCHRONIZE, FALSE, id));
      return !listing.empty();
    });
    // The thumbnails' worker would start too, but only once the list had been filled again.
    EXPECT_EQ(host.Run([&] {
      LVFINDINFO name{.flags = LVFI_STRING, .psz = "renamed.tms"};
      return ListView_FindItem(list, -1, &name);
    }),
              -1);
    return listing;
  }

  // On the interface thread: the watch's notices are delivered, and every other message waits.
  static bool DeliverOnlyNoticesUntil(const std::function<bool()>& condition) {
    const HWND notices = FindWindow("Delayed_Message_Sender", "DelayedWnd");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
      if (!notices || std::chrono::steady_clock::now() > deadline) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_POSTMESSAGE);
      for (MSG message; PeekMessage(&message, notices, 0, 0, PM_REMOVE);) DispatchMessage(&message);
    }
    return true;
  }

  static bool HaveEnded(const std::vector<UniqueHandle>& threads) {
    return std::ranges::all_of(
        threads, [](const UniqueHandle& thread) { return WaitForSingleObject(thread.get(), 0) == WAIT_OBJECT_0; });
  }
};

// Notices are followed while the listing runs, and one that the listing may have missed is looked at again.
TEST_F(Refilling, TheListStaysInUseAndEndsEqualToTheDisk) {
  LoseChanges([&] { DeleteFile((folder / "Shown\\00002.tms").c_str()); });
  List().Select({"00003.tms"});
  folder.Write("Shown\\during.txt", Bytes(3000));
  folder.Write("Shown\\00004.tms", Bytes(9000));

  ui::Texts messages = {"renamed.tms"};
  for (int number = 0; number < kCount; ++number)
    if (number != 1 && number != 2) messages.push_back(Format("%05d.tms", number));
  std::ranges::sort(messages);
  ui::Texts names = messages;
  names.insert(std::ranges::upper_bound(names, std::string("during.txt")), "during.txt");
  List().WaitForNames(names);
  AwaitCell("00004.tms", kSize, "9 KB");
  EXPECT_EQ(List().Row("00005.tms")[kDescription], "Story");
  EXPECT_THAT(List().Selection(), ElementsAre("00003.tms"));
  Pane().WaitForNames(messages);
}

// A file that came while the changes were lost has no row yet, but the listing holds it. It goes once the listing is
// made and before it is shown, and the notice of that comes first.
TEST_F(Refilling, AFileThatGoesBeforeTheListingIsShownKeepsNoRow) {
  const std::vector<UniqueHandle> listing = LoseChanges([&] { folder.Write("Shown\\brief.txt"); });
  const HWND list = List();
  host.Run([&] {
    for (const UniqueHandle& thread : listing) ASSERT_EQ(WaitForSingleObject(thread.get(), 60'000), WAIT_OBJECT_0);
    ASSERT_TRUE(DeleteFile((folder / "Shown\\brief.txt").c_str()));
    folder.Write("Shown\\later.txt");
    LVFINDINFO later{.flags = LVFI_STRING, .psz = "later.txt"};
    ASSERT_TRUE(DeliverOnlyNoticesUntil([&] { return ListView_FindItem(list, -1, &later) >= 0; }));
  });
  ui::Await("the listing", [&] { return Value(List().Names(), Contains("renamed.tms")); });
  // Each round trip lets a slice of the listing that waits in the queue run.
  for (int round = 0; round < 5; ++round) host.Run([] {});
  EXPECT_THAT(List().Names(), Not(Contains("brief.txt")));
}

TEST_F(Refilling, ClosingTheBrowserInItsMiddleEndsCleanly) {
  const std::vector<UniqueHandle> listing = LoseChanges();
  CloseBrowser();
  EXPECT_TRUE(WaitUntil([&] { return HaveEnded(listing); }));
}

TEST_F(Following, OnlyTheShownFolderIsFollowed) {
  folder.Write("Sub\\inner.txt");
  OpenBrowser();
  List().DoubleClick("Sub");
  List().WaitForNames({"inner.txt"});
  folder.Write("outer.txt");
  folder.Write("Sub\\second.txt");
  List().WaitForNames({"inner.txt", "second.txt"});
}

TEST_F(Following, TheTreeFollowsFoldersThatTheListDoesNotShow) {
  OpenBrowser();
  const std::string drive = Tree().SelectedPath().front();
  const ui::Texts before = Tree().Children({drive});
  ASSERT_TRUE(CreateDirectory("C:\\Clips.old", nullptr));
  Tree().Item({drive, "Clips.old"});
  ASSERT_TRUE(MoveFile("C:\\Clips.old", "C:\\Clips"));
  Tree().Item({drive, "Clips"});
  ASSERT_TRUE(RemoveDirectory("C:\\Clips"));
  AwaitChildren({drive}, before);
}

TEST_F(Following, TheShownFolderMayBeRenamedAndMayVanish) {
  OpenBrowser();
  const std::string drive = Tree().SelectedPath().front();
  ASSERT_TRUE(CreateDirectory("C:\\Show", nullptr));
  Tree().Select({drive, "Show"});
  List().WaitForNames({});
  ASSERT_TRUE(CreateDirectory("C:\\Show\\Msgs", nullptr));
  standin::SaveMessage("C:\\Show\\Msgs\\a.tms", standin::TitleScene("Title"));
  List().DoubleClick("Msgs");
  List().WaitForNames({"a.tms"});

  // As another machine would on a shared drive: here the watch keeps the folder from being touched.
  folder.Run("cd '" + LinuxPath("C:\\Show") + "' && mv ../Show ../Aired");
  Tree().Item({drive, "Aired", "Msgs"});
  ui::Await("the new path",
            [] { return standin::ReadSetting("LastOpenFolder") == standin::Setting("C:\\Aired\\Msgs"); });
  folder.Run("rm -r '" + LinuxPath("C:\\Aired") + "'");
  ui::Await("the drive", [&] { return Tree().SelectedPath() == ui::Texts{drive}; });
  List().IndexOf("Scratch");
  EXPECT_THAT(Tree().Children({drive}), Not(Contains("Aired")));
}

// In the first pause of the search that shows rows, the host closes the browser.
LRESULT CALLBACK CloseInThePause(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR rows) {
  if (message == LVM_ENSUREVISIBLE && RemoveWindowSubclass(list, CloseInThePause, id)) {
    *reinterpret_cast<int*>(rows) = ListView_GetItemCount(list);
    standin::Host::Current().Start([] { standin::Host::Current().CloseFrames(); });
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

TEST_F(Following, ClosingTheBrowserEndsASearch) {
  folder.Run("mkdir Many && cd Many && touch $(seq -f %g.tms 2000)");
  OpenBrowser();
  ui::Texts node = Tree().SelectedPath();
  node.push_back("Many");
  Tree().Choose(node, "Find Tamso Messages...");
  const HWND dialog = ui::WaitForWindow("Find Messages");
  int rowsWhenClosed = 0;
  host.Run([&] {
    SetWindowSubclass(ui::Control(dialog, IDC_FIND_RESULTS), CloseInThePause, 0,
                      reinterpret_cast<DWORD_PTR>(&rowsWhenClosed));
  });
  ui::Click(dialog, IDC_FIND_GO);
  ui::WaitUntilClosed(dialog);
  ui::Await("the browser to close", [&] { return host.Frames().empty(); });
  EXPECT_TRUE(IsWindowEnabled(host.Handle()));
  EXPECT_GT(rowsWhenClosed, 0);
  EXPECT_LT(rowsWhenClosed, 2000);
}

TEST_F(Following, TheTreesMenuFindsMessages) {
  const std::string here = WriteMessage("Here\\Deep\\a.tms"), there = WriteMessage("There\\b.tms");
  OpenBrowser();
  ui::Texts node = Tree().SelectedPath();
  node.push_back("Here");
  Tree().Choose(node, "Find Tamso Messages...");
  const HWND dialog = ui::WaitForWindow("Find Messages");
  const ui::ListView found(ui::Control(dialog, IDC_FIND_RESULTS));
  ui::Click(dialog, IDC_FIND_GO);
  found.WaitForNames({here});

  ui::Await("the search to end", [&] { return ui::IsEnabled(dialog, IDC_FIND_GO); });
  ui::Click(dialog, IDC_FIND_BROWSE);
  const HWND picker = ui::WaitForWindow("Browse for Folder");
  const ui::TreeView folders(ui::WaitForClass(WC_TREEVIEW, picker));
  node = folders.SelectedPath();
  ASSERT_EQ(node.back(), "Here");
  node.back() = "There";
  folders.Select(node);
  ui::Click(picker, IDOK);
  ui::Await("the picked folder", [&] { return ui::Text(dialog, IDC_FIND_FOLDER) == folder / "There"; });
  ui::Click(dialog, IDC_FIND_GO);
  found.WaitForNames({there});
  ui::Screenshot("find_messages");
}

}  // namespace
