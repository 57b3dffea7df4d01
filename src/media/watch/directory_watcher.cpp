#include "media/watch/directory_watcher.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "framework/ansi.h"
#include "framework/file.h"

namespace {

// Backup semantics reach folders that the user may not list. The token is the host's, so the privileges are enabled
// only while a folder is opened, and put back as they were. One that is refused only narrows what can be watched.
class OpeningPrivileges {
 public:
  OpeningPrivileges() {
    OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, Out(m_token));
    if (!m_token) return;
    std::vector<LUID_AND_ATTRIBUTES> wanted;
    for (const char* name : {SE_BACKUP_NAME, SE_RESTORE_NAME, SE_CHANGE_NOTIFY_NAME}) {
      LUID luid{};
      if (LookupPrivilegeValue(nullptr, name, &luid)) wanted.push_back({luid, SE_PRIVILEGE_ENABLED});
    }
    const std::vector<BYTE> request = PrivilegeList(wanted);
    m_previous.resize(request.size());
    DWORD size = 0;
    if (!AdjustTokenPrivileges(m_token.get(), FALSE, AsList(request), static_cast<DWORD>(m_previous.size()),
                               AsList(m_previous), &size))
      m_previous.clear();
  }
  OpeningPrivileges(const OpeningPrivileges&) = delete;

  // The previous state holds only the privileges that the call changed. The opening's error is kept for the caller.
  ~OpeningPrivileges() {
    const DWORD error = GetLastError();
    if (!m_previous.empty() && AsList(m_previous)->PrivilegeCount)
      AdjustTokenPrivileges(m_token.get(), FALSE, AsList(m_previous), 0, nullptr, nullptr);
    SetLastError(error);
  }

 private:
  static std::vector<BYTE> PrivilegeList(const std::vector<LUID_AND_ATTRIBUTES>& privileges) {
    std::vector<BYTE> list(offsetof(TOKEN_PRIVILEGES, Privileges) + sizeof(LUID_AND_ATTRIBUTES) * privileges.size());
    AsList(list)->PrivilegeCount = static_cast<DWORD>(privileges.size());
    std::ranges::copy(privileges, AsList(list)->Privileges);
    return list;
  }
  static TOKEN_PRIVILEGES* AsList(const std::vector<BYTE>& bytes) {
    return reinterpret_cast<TOKEN_PRIVILEGES*>(const_cast<BYTE*>(bytes.data()));
  }

  UniqueHandle m_token;
  std::vector<BYTE> m_previous;
};

UniqueHandle OpenForWatching(const std::string& directory) {
  const OpeningPrivileges privileges;
  return UniqueHandle(
      NullIfInvalid(CreateFile(directory.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr)));
}

// While the browser closes, only what is left of its deadline.
Deadline WatchPatience() { return Deadline(ClosingDeadline::Cut(kWatchPatience)); }

DWORD AsLastError(DWORD code) {
  SetLastError(code);
  return code;
}

}  // namespace

bool CDirectoryChangeHandler::UnwatchDirectory() { return !m_watcher || m_watcher->UnwatchDirectory(*this); }

CDirectoryChangeWatcher::CDirectoryChangeWatcher(unsigned filterFlags)
    : m_filterFlags(filterFlags ? filterFlags : ChangeFilter::kTestFileName) {}

// Nobody needs the directories closed by now, so the worker is not waited for.
CDirectoryChangeWatcher::~CDirectoryChangeWatcher() {
  // A stop notice may start another watch.
  while (m_worker) {
    const Watches ended = EndAllWatches(std::nullopt);
    for (const Watch& watch : ended) watch.delayed->DiscardWaiting();
    DeliverStops(ended);
  }
}

DWORD CDirectoryChangeWatcher::WatchDirectory(const std::string& directory, DWORD notifyFilter,
                                              std::shared_ptr<CDirectoryChangeHandler> handler, bool watchSubtree,
                                              std::string_view include, std::string_view exclude) {
  if (directory.empty() || !notifyFilter || !handler) return AsLastError(ERROR_INVALID_PARAMETER);
  if (!GetFileStatus(directory).value_or(FileStatus{}).IsFolder()) return AsLastError(ERROR_BAD_PATHNAME);

  const auto delayed =
      CDelayedDirectoryChangeHandler::Create(handler, directory, {m_filterFlags, directory, include, exclude},
                                             [this, directory] { EndWatches(Of(directory)); });
  const bool changesWatcher = handler->m_watcher && handler->m_watcher != this;
  const Watches elsewhere = changesWatcher ? handler->m_watcher->EndWatches(Of(*handler)) : Watches();
  const Watches replaced = EndWatches(Of(directory));
  const Deadline deadline = WatchPatience();
  AwaitStops(elsewhere, deadline);
  AwaitStops(replaced, deadline);
  const DWORD error = StartWatch(delayed, notifyFilter, watchSubtree);

  DeliverStops(elsewhere);
  DeliverStops(replaced);
  if (error) delayed->Deliver({ChangeKind::kWatchStarted, directory, {}, error});
  return AsLastError(error);
}

DWORD CDirectoryChangeWatcher::StartWatch(const std::shared_ptr<CDelayedDirectoryChangeHandler>& delayed,
                                          DWORD notifyFilter, bool subtree) {
  const std::shared_ptr<CDelayedNotifier>& notifier = delayed->Notifier();
  UniqueHandle directory = OpenForWatching(notifier->Directory());
  if (!directory) return GetLastError();
  if (const DWORD error = StartWorker()) return error;

  const auto info = std::make_shared<CDirWatchInfo>(std::move(directory), notifyFilter, subtree, notifier);
  m_watches.reserve(m_watches.size() + 1);
  // Queued ahead of the first read, so that no change can overtake it.
  notifier->Put({ChangeKind::kWatchStarted, notifier->Directory()});
  if (const DWORD error = info->Start(*m_worker)) {
    delayed->DiscardWaiting();
    return error;
  }
  m_watches.push_back({info, delayed});
  delayed->RealHandler().m_watcher = this;
  return 0;
}

DWORD CDirectoryChangeWatcher::StartWorker() {
  if (m_worker || m_worker.emplace().IsRunning()) return 0;
  const DWORD error = GetLastError();
  m_worker.reset();
  return error ? error : ERROR_MAX_THRDS_REACHED;
}

bool CDirectoryChangeWatcher::IsWatchingDirectory(const std::string& directory) const {
  return std::ranges::any_of(m_watches, Of(directory));
}

bool CDirectoryChangeWatcher::UnwatchDirectory(const std::string& directory) {
  return DeliverStops(EndWatchesAndWait(Of(directory)));
}

bool CDirectoryChangeWatcher::UnwatchDirectory(const CDirectoryChangeHandler& handler) {
  return DeliverStops(EndWatchesAndWait(Of(handler)));
}

bool CDirectoryChangeWatcher::UnwatchAllDirectories() {
  if (!m_worker) return false;
  DeliverStops(EndAllWatches(WatchPatience()));
  return true;
}

CDirectoryChangeWatcher::WatchTest CDirectoryChangeWatcher::Of(const std::string& directory) {
  return [folded = FoldCase(directory)](const Watch& watch) {
    return FoldCase(watch.delayed->Notifier()->Directory()) == folded;
  };
}

CDirectoryChangeWatcher::WatchTest CDirectoryChangeWatcher::Of(const CDirectoryChangeHandler& handler) {
  return [&handler](const Watch& watch) { return &watch.delayed->RealHandler() == &handler; };
}

// Static, because any of these handlers may destroy the watcher.
bool CDirectoryChangeWatcher::DeliverStops(const Watches& ended) {
  for (const Watch& watch : ended) watch.delayed->DeliverStop();
  return !ended.empty();
}

// Every stop is asked for before any is waited for, so that a worker which is held up costs one period of patience,
// however many watches it has.
CDirectoryChangeWatcher::Watches CDirectoryChangeWatcher::EndWatches(const WatchTest& test) {
  Watches ended;
  std::ranges::copy_if(m_watches, std::back_inserter(ended), test);
  std::erase_if(m_watches, test);
  for (const auto& [info, delayed] : ended) {
    info->RequestStop(*m_worker);
    delayed->Close();
    CDirectoryChangeHandler& handler = delayed->RealHandler();
    if (std::ranges::none_of(m_watches, Of(handler))) handler.m_watcher = nullptr;
  }
  return ended;
}

CDirectoryChangeWatcher::Watches CDirectoryChangeWatcher::EndWatchesAndWait(const WatchTest& test) {
  Watches ended = EndWatches(test);
  AwaitStops(ended, WatchPatience());
  return ended;
}

void CDirectoryChangeWatcher::AwaitStops(const Watches& ended, const Deadline& deadline) {
  for (const Watch& watch : ended) watch.info->AwaitStop(deadline);
}

CDirectoryChangeWatcher::Watches CDirectoryChangeWatcher::EndAllWatches(const std::optional<Deadline>& deadline) {
  Watches ended = EndWatches([](const Watch&) { return true; });
  if (deadline) {
    AwaitStops(ended, *deadline);
    m_worker->Quit(*deadline);
  }
  m_worker.reset();
  return ended;
}
