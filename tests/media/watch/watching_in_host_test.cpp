// What the watches and the message-folder search leave to the host: its token, its time while it closes the browser,
// and workers that are held up.
#include <chrono>
#include <set>

#include "framework/handle.h"
#include "resources/resource.h"
#include "tests/support/operator/module_test.h"
#include "tests/support/operator/module_threads.h"

using ui::HeldThreads;
using ui::ModuleThreads;

namespace {

// Each privilege of the process's token with its attributes.
std::vector<std::pair<DWORD, DWORD>> PrivilegesOfTheProcess() {
  UniqueHandle token;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, Out(token));
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenPrivileges, nullptr, 0, &size);
  std::vector<BYTE> bytes(size);
  if (!GetTokenInformation(token.get(), TokenPrivileges, bytes.data(), size, &size)) return {};
  const auto& list = *reinterpret_cast<const TOKEN_PRIVILEGES*>(bytes.data());
  std::vector<std::pair<DWORD, DWORD>> privileges;
  for (DWORD index = 0; index < list.PrivilegeCount; ++index)
    privileges.emplace_back(list.Privileges[index].Luid.LowPart, list.Privileges[index].Attributes);
  return privileges;
}

using WatchingInHost = ModuleTest;

TEST_F(WatchingInHost, OpeningTheWatchesLeavesTheHostsTokenAsItWas) {
  const auto before = PrivilegesOfTheProcess();
  ASSERT_FALSE(before.empty());
  OpenBrowser();
  // The list's watch follows the folder that it shows; the tree's watches every drive.
  folder.Write("Sub\\file.txt");
  List().DoubleClick("Sub");
  List().WaitForNames({"file.txt"});
  EXPECT_EQ(PrivilegesOfTheProcess(), before);
}

// The list's watch and the tree's, and the thumbnails' worker, are all held up: the browser closes within its one
// deadline of five seconds, and the workers finish alone afterwards. Each wait of its own would add to the watches'
// five seconds a quarter of one for the pane's worker.
TEST_F(WatchingInHost, ClosingWhileEveryWorkerIsHeldUpWaitsFiveSecondsAtMost) {
  using namespace std::chrono_literals;
  OpenBrowser();
  std::optional<HeldThreads> held;
  held.emplace(ModuleThreads());
  ASSERT_GE(held->Count(), 3u);

  const auto start = std::chrono::steady_clock::now();
  CloseBrowser();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s + 250ms);
  EXPECT_TRUE(held->AllAlive());
  EXPECT_FALSE(host.UnloadPlugin());

  held->Release();
  EXPECT_TRUE(WaitUntil([&] { return held->AllEnded(); }));
}

// The options page's scanner, with its Start and Stop button.
class Scanning : public ModuleTest {
 protected:
  Scanning() {
    folder.Run("seq -f 'folder%g/inner' 3000 | xargs mkdir -p");  // so that a search is caught at work
    LoadPlugin();
    host.EditProperties();
    dialog = ui::WaitForWindow("Brindlecove Properties");
    ui::ChooseTab(dialog, "General");
    button = ui::Control(dialog, IDC_SCANNER);
  }

  // On the host's thread, so that the search has only just begun when it is held.
  std::unique_ptr<HeldThreads> StartAndHold() {
    const std::set<DWORD> before = ModuleThreads();
    std::unique_ptr<HeldThreads> held;
    host.Run([&] {
      SendMessage(button, BM_CLICK, 0, 0);
      // Wine learns where a thread begins only once the thread runs.
      std::set<DWORD> search;
      EXPECT_TRUE(WaitUntil([&] {
        search = ModuleThreads();
        std::erase_if(search, [&](DWORD id) { return before.contains(id); });
        return !search.empty();
      }));
      held = std::make_unique<HeldThreads>(search, HeldThreads::Where::kInOurCode, 2);
    });
    return held;
  }

  void StopOverrunning() {
    host.Run([&] { SendMessage(button, BM_CLICK, 0, 0); });
    EXPECT_EQ(ui::Text(button), "Start");
  }

  void CloseDialog() {
    ui::Click(dialog, IDCANCEL);
    ui::WaitUntilClosed(dialog);
  }

  HWND dialog = nullptr, button = nullptr;
};

// A search that is held up in the file system outlives its stop, and keeps the module loaded until it has ended.
TEST_F(Scanning, ASearchThatOverrunsItsStopIsLeftToFinishAlone) {
  const std::unique_ptr<HeldThreads> held = StartAndHold();
  ASSERT_EQ(held->Count(), 1u);
  StopOverrunning();
  CloseDialog();

  EXPECT_TRUE(held->AllAlive());
  EXPECT_FALSE(host.UnloadPlugin());
  held->Release();
  EXPECT_TRUE(WaitUntil([&] { return held->AllEnded(); }));
}

// The next search opens the same named event and clears it, but the search that was given up stays stopped: it ends
// at once when it is let go, where a search that goes on walks every drive, as the next one still does four times as
// long after.
TEST_F(Scanning, ASearchThatWasGivenUpStaysStoppedWhenAnotherBegins) {
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  const std::unique_ptr<HeldThreads> givenUp = StartAndHold();
  ASSERT_EQ(givenUp->Count(), 1u);
  StopOverrunning();
  const std::unique_ptr<HeldThreads> next = StartAndHold();
  ASSERT_EQ(next->Count(), 1u);

  const auto start = Clock::now();
  givenUp->Release();
  EXPECT_TRUE(WaitUntil([&] { return givenUp->AllEnded(); }));
  const auto givenUpEnds = Clock::now() - start;

  const auto later = Clock::now() + std::max<Clock::duration>(4 * givenUpEnds, 200ms);
  next->Release();
  EXPECT_TRUE(WaitUntil([&] { return next->AllEnded() || Clock::now() > later; }));
  EXPECT_FALSE(next->AllEnded()) << "the next search, which had as far to go, ended first";
  host.Run([&] { SendMessage(button, BM_CLICK, 0, 0); });
  CloseDialog();
}

}  // namespace
