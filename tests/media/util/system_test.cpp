#include <gmock/gmock.h>

#include "framework/file.h"
#include "framework/window.h"
#include "media/util/dib.h"
#include "media/util/folders.h"
#include "media/util/shell.h"
#include "media/util/shell_icons.h"
#include "media/util/threads.h"
#include "tests/support/scratch.h"

namespace {

std::vector<std::string> PathsIn(const ComPtr<IShellFolder>& folder, SFGAOF mask) {
  std::vector<std::string> paths;
  EnumShellFolder(folder, mask, [&](ShellItem& item) {
    paths.push_back(item.ParsingName());
    return true;
  });
  return paths;
}

DWORD WINAPI WaitForEvent(void* event) { return WaitForSingleObject(event, INFINITE); }

// Notes each WM_APP that reaches it: its letter and the message's number.
struct Recorder : CWnd {
  Recorder(std::string& seen, char letter, HWND parent = nullptr) : seen(seen), letter(letter) {
    BindMessage(WM_APP, &Recorder::OnApp);
    Create(parent, {.style = parent ? WS_CHILD : WS_POPUP});
  }
  void OnApp(int number) { seen += letter + std::to_string(number) + ' '; }

  std::string& seen;
  const char letter;
};

}  // namespace

TEST(Folders, AreCreatedUpToTheLastBackslashAndFoundByShortNames) {
  const ScratchFolder folder;
  EXPECT_TRUE(CreatePathFolders(folder / R"(A long name\b\file.txt)"));
  EXPECT_EQ(folder.Run("find . -mindepth 1"), "./A long name\n./A long name/b\n");
  EXPECT_TRUE(CreatePathFolders(R"(\\server\share\file.txt)"));
  EXPECT_FALSE(CreatePathFolders(folder.Write("file") + R"(\below\)"));

  char shortPath[MAX_PATH];
  ASSERT_TRUE(GetShortPathName((folder / R"(A long name\b)").c_str(), shortPath, MAX_PATH));
  EXPECT_EQ(LongPathFromShort(shortPath), folder / R"(A long name\b)");
  EXPECT_FALSE(LongPathFromShort(folder / "gone"));
}

TEST(Shell, ListsAFolderByAttributes) {
  const ScratchFolder folder;
  folder.Write(R"(sub\deep\x)");
  const std::string file = folder.Write("a.tms");
  const auto bound = BindShellFolder(folder.Path());

  EXPECT_THAT(PathsIn(bound, kAnyShellItem), testing::UnorderedElementsAre(file, folder / "sub"));
  EXPECT_THAT(PathsIn(bound, SFGAO_FILESYSANCESTOR), testing::ElementsAre(folder / "sub"));
  EXPECT_EQ(EnumShellFolder(bound, kAnyShellItem, [](ShellItem&) { return false; }), 0);
  EXPECT_EQ(EnumShellFolder(BindShellFolder(folder / "gone"), kAnyShellItem), 0);
  EXPECT_TRUE(HasShellSubfolders(folder / "sub"));
  EXPECT_FALSE(IsShellFolder(file));
}

TEST(Shell, GivesDrivesAndIcons) {
  EXPECT_THAT(PathsIn(BindMyComputer(), SFGAO_FILESYSTEM), testing::Contains(R"(C:\)"));
  EnumShellFolder(BindMyComputer(), SFGAO_FILESYSTEM, [](ShellItem& drive) {
    EXPECT_TRUE(drive.ExtractSmallIcon()) << drive.DisplayName();
    return true;
  });
  EXPECT_NE(GetShellFileIcon("a.txt", true).icon, GetShellFileIcon("a.txt", false).icon);
  EXPECT_NE(GetShellFileIcon("a.txt", false).typeName, GetShellFileIcon("a.tms", false).typeName);
}

TEST(PumpWaitingMessages, LeavesTheQuitRequestToTheHost) {
  PostQuitMessage(7);
  EXPECT_FALSE(PumpWaitingMessages());
  MSG message;
  ASSERT_TRUE(PeekMessage(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 7u);
  EXPECT_TRUE(PumpWaitingMessages());
}

TEST(PumpWindowMessages, DispatchesOnlyWhatWaitsForTheWindowAndItsControls) {
  std::string seen;
  const Recorder window(seen, 'w'), control(seen, 'c', window.Handle()), other(seen, 'o');
  PostMessage(window.Handle(), WM_APP, 1, 0);
  PostMessage(other.Handle(), WM_APP, 2, 0);
  PostMessage(control.Handle(), WM_APP, 3, 0);
  PostQuitMessage(4);
  PostMessage(window.Handle(), WM_APP, 5, 0);
  PumpWindowMessages(window.Handle());
  EXPECT_EQ(seen, "w1 c3 w5 ");

  MSG message;
  ASSERT_TRUE(PeekMessage(&message, other.Handle(), 0, 0, PM_REMOVE));
  EXPECT_EQ(message.wParam, 2u);
  ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) << "the host's quit request has gone";
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 4u);
}

TEST(StopWorkerThread, GivesUpOrSignals) {
  const UniqueHandle stop(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  const UniqueHandle thread(CreateThread(nullptr, 0, WaitForEvent, stop.get(), CREATE_SUSPENDED, nullptr));
  EXPECT_FALSE(StopWorkerThread(thread.get(), nullptr, 10));
  EXPECT_EQ(GetThreadPriority(thread.get()), THREAD_PRIORITY_NORMAL);
  EXPECT_TRUE(StopWorkerThread(thread.get(), stop.get(), INFINITE));
}

TEST(AllocDib, PadsRowsAndRefusesWhatOverflows) {
  EXPECT_EQ(GlobalSize(AllocDib(3, 2, 24).get()), 40u + 2 * 12);
  EXPECT_EQ(GlobalSize(AllocDib(3, 2, 32).get()), 40u + 16 * 4 + 2 * 4);
  EXPECT_FALSE(AllocDib(65536, 65536, 24));
}
