/*
 * Finds the threads whose start address lies in the module's loaded image, and holds them by their
 * suspend counts. HeldThreads keeps a handle to each thread that it could open, so that a test can
 * still ask after Release whether they have ended. Release undoes every suspension, whatever the
 * depth, and the destructor calls it too.
 */
#include "tests/support/operator/module_threads.h"

#include <tlhelp32.h>

#include <algorithm>

#include "standins/host/host.h"

namespace ui {

namespace {

// A half-open range. The default one is empty and does not hold even a null address, since null is
// not below the null end.
struct Image {
  const BYTE* base = nullptr;
  const BYTE* end = nullptr;
  bool Holds(const void* address) const { return address >= base && address < end; }
};

Image ModuleImage() {
  const auto* const base = reinterpret_cast<const BYTE*>(GetModuleHandle(standin::kModuleName));
  if (!base) return {};
  const auto& dos = *reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  // The size comes from the headers of the loaded image, which e_lfanew leads to from its base.
  return {base, base + reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos.e_lfanew)->OptionalHeader.SizeOfImage};
}

const void* InstructionOf(HANDLE thread) {
  CONTEXT context{.ContextFlags = CONTEXT_CONTROL};
  // SuspendThread may return before the thread has stopped; reading the context waits for that. A
  // failure gives null, which lies in no image.
  if (!GetThreadContext(thread, &context)) return nullptr;
#ifdef _WIN64
  return reinterpret_cast<const void*>(context.Rip);
#else
  return reinterpret_cast<const void*>(context.Eip);
#endif
}

// A thread that is held inside the system may hold the heap's lock, and everyone else would wait for it. One that is
// held in the module's own code holds none of the system's locks.
void SuspendInOurCode(HANDLE thread, const Image& image) {
  for (int attempt = 0; attempt < 100'000; ++attempt) {
    SuspendThread(thread);
    if (image.Holds(InstructionOf(thread))) return;
    // The thread must run on to leave the system call that it was caught in, so each miss lets it
    // go and yields the processor.
    ResumeThread(thread);
    SwitchToThread();
  }
  // Both ways out leave one suspension of ours on the thread, which the constructor's depth builds
  // on.
  SuspendThread(thread);
}

}  // namespace

std::set<DWORD> ModuleThreads() {
  const auto [base, end] = ModuleImage();
  if (!base) return {};
  using QueryThread = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
  constexpr int kStartAddress = 9;
  static const auto query = reinterpret_cast<QueryThread>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandle("ntdll.dll"), "NtQueryInformationThread")));

  std::set<DWORD> threads;
  const UniqueHandle snapshot(NullIfInvalid(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0)));
  THREADENTRY32 entry{.dwSize = sizeof entry};
  // A thread snapshot covers the whole system whatever process it is asked for, hence the check of
  // the owner below.
  for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry)) {
    const UniqueHandle thread(OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID));
    const BYTE* start = nullptr;
    if (entry.th32OwnerProcessID == GetCurrentProcessId() && thread &&
        query(thread.get(), kStartAddress, &start, sizeof start, nullptr) == 0 && start >= base && start < end)
      threads.insert(entry.th32ThreadID);
  }
  return threads;
}

HeldThreads::HeldThreads(const std::set<DWORD>& ids, Where where, int depth) {
  const Image image = ModuleImage();
  for (const DWORD id : ids) {
    UniqueHandle thread(OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | SYNCHRONIZE, FALSE, id));
    // A thread that has ended since it was listed may not open, so Count can be less than the
    // number of ids.
    if (!thread) continue;
    where == Where::kInOurCode ? SuspendInOurCode(thread.get(), image) : static_cast<void>(SuspendThread(thread.get()));
    for (int level = 1; level < depth; ++level) SuspendThread(thread.get());
    m_threads.push_back(std::move(thread));
  }
}

// A thread's handle is signalled once it ends, so a wait of zero only asks. A suspended thread
// counts as alive.
bool HeldThreads::AllAlive() const {
  return std::ranges::all_of(
      m_threads, [](const UniqueHandle& thread) { return WaitForSingleObject(thread.get(), 0) == WAIT_TIMEOUT; });
}

bool HeldThreads::AllEnded() const {
  return std::ranges::all_of(
      m_threads, [](const UniqueHandle& thread) { return WaitForSingleObject(thread.get(), 0) == WAIT_OBJECT_0; });
}

void HeldThreads::Release() {
  // ResumeThread gives the count from before the call. At a depth of 2 it returns 2 and then 1,
  // and the thread runs. One that runs already gives 0, so a second Release changes nothing.
  for (const UniqueHandle& thread : m_threads)
    while (ResumeThread(thread.get()) > 1) continue;
}

}  // namespace ui
