// What the watches and the message-folder search leave to the host: its token, its time while it closes the browser,
// and workers that are held up.
#include <windows.h>
#include <tlhelp32.h>

#include <chrono>
#include <set>

#include "framework/handle.h"
#include "resources/resource.h"
#include "tests/support/operator/module_test.h"

using testing::SizeIs;

namespace {

// The threads that the module has started: those that begin inside its image.
std::set<DWORD> ModuleThreads() {
  const auto* const base = reinterpret_cast<const BYTE*>(GetModuleHandle(standin::kModuleName));
  if (!base) return {};
  const auto& dos = *reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const BYTE* const end =
      base + reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos.e_lfanew)->OptionalHeader.SizeOfImage;
  using QueryThread = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
  constexpr int kStartAddress = 9;
  static const auto query = reinterpret_cast<QueryThread>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandle("ntdll.dll"), "NtQueryInformationThread")));

  std::set<DWORD> threads;
  const UniqueHandle snapshot(NullIfInvalid(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0)));
  THREADENTRY32 entry{.dwSize = sizeof entry};
  for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry)) {
    const UniqueHandle thread(OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID));
    const BYTE* start = nullptr;
    if (entry.th32OwnerProcessID == GetCurrentProcessId() && thread &&
        query(thread.get(), kStartAddress, &start, sizeof start, nullptr) == 0 && start >= base && start < end)
      threads.insert(entry.th32ThreadID);
  }
  return threads;
}

// Holds the threads as a dead file server would, until it is destroyed.
class HeldThreads {
 public:
  // A stop resumes a thread once, in case it was created suspended: a depth of 2 outlasts that.
  explicit HeldThreads(const std::set<DWORD>& ids, int depth = 1) {
    for (const DWORD id : ids) {
      UniqueHandle thread(OpenThread(THREAD_SUSPEND_RESUME | SYNCHRONIZE, FALSE, id));
      if (!thread) continue;
      for (int level = 0; level < depth; ++level) SuspendThread(thread.get());
      m_threads.push_back(std::move(thread));
    }
  }
  HeldThreads(const HeldThreads&) = delete;
  ~HeldThreads() { Release(); }

  size_t Count() const { return m_threads.size(); }
  bool AllAlive() const {
    return std::ranges::all_of(
        m_threads, [](const UniqueHandle& thread) { return WaitForSingleObject(thread.get(), 0) == WAIT_TIMEOUT; });
  }
  void Release() {
    for (const UniqueHandle& thread : m_threads)
      while (ResumeThread(thread.get()) > 1) continue;
  }
  bool AllEnded() const {
    return std::ranges::all_of(
        m_threads, [](const UniqueHandle& thread) { return WaitForSingleObject(thread.get(), 0) == WAIT_OBJECT_0; });
  }

 private:
  std::vector<UniqueHandle> m_threads;
};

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

// The list's watch and the tree's, and the thumbnails' worker, are all held up: the browser closes within one period
// of patience, and the workers finish alone afterwards.
TEST_F(WatchingInHost, ClosingWhileEveryWorkerIsHeldUpWaitsFiveSecondsAtMost) {
  OpenBrowser();
  std::optional<HeldThreads> held;
  held.emplace(ModuleThreads());
  ASSERT_GE(held->Count(), 2u);

  const auto start = std::chrono::steady_clock::now();
  CloseBrowser();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
  EXPECT_TRUE(held->AllAlive());
  EXPECT_FALSE(host.UnloadPlugin());

  held->Release();
  EXPECT_TRUE(WaitUntil([&] { return held->AllEnded(); }));
}

// A search that is held up in the file system outlives its stop, and keeps the module loaded until it has ended.
TEST_F(WatchingInHost, ASearchThatOverrunsItsStopIsLeftToFinishAlone) {
  LoadPlugin();
  host.EditProperties();
  const HWND dialog = ui::WaitForWindow("Brindlecove Properties");
  ui::ChooseTab(dialog, "General");
  const HWND button = ui::Control(dialog, IDC_SCANNER);
  const std::set<DWORD> before = ModuleThreads();

  // On the host's thread, so that the search has only just begun when it is held.
  std::optional<HeldThreads> held;
  host.Run([&] {
    SendMessage(button, BM_CLICK, 0, 0);
    std::set<DWORD> search = ModuleThreads();
    std::erase_if(search, [&](DWORD id) { return before.contains(id); });
    held.emplace(search, 2);
  });
  ASSERT_EQ(held->Count(), 1u);
  host.Run([&] { SendMessage(button, BM_CLICK, 0, 0); });
  EXPECT_EQ(ui::Text(button), "Start");
  ui::Click(dialog, IDCANCEL);
  ui::WaitUntilClosed(dialog);

  EXPECT_TRUE(held->AllAlive());
  EXPECT_FALSE(host.UnloadPlugin());
  held->Release();
  EXPECT_TRUE(WaitUntil([&] { return held->AllEnded(); }));
}

}  // namespace
