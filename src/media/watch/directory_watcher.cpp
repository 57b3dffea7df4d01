#include "media/watch/directory_watcher.h"

#include <algorithm>

#include "framework/ansi.h"
#include "framework/file.h"

namespace {

// A privilege that is refused only narrows what can be watched.
bool EnablePrivileges() {
  UniqueHandle token;
  OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, Out(token));
  for (const char* name : {SE_BACKUP_NAME, SE_RESTORE_NAME, SE_CHANGE_NOTIFY_NAME}) {
    TOKEN_PRIVILEGES wanted{1, {{{}, SE_PRIVILEGE_ENABLED}}};
    if (token && LookupPrivilegeValue(nullptr, name, &wanted.Privileges[0].Luid))
      AdjustTokenPrivileges(token.get(), FALSE, &wanted, 0, nullptr, nullptr);
  }
  return token != nullptr;
}

UniqueHandle OpenForWatching(const std::string& directory) {
  [[maybe_unused]] static const bool asked = EnablePrivileges();
  return UniqueHandle(
      NullIfInvalid(CreateFile(directory.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr)));
}

DWORD AsLastError(DWORD code) {
  SetLastError(code);
  return code;
}

}  // namespace

bool CDirectoryChangeHandler::UnwatchDirectory() { return !m_watcher || m_watcher->UnwatchDirectory(*this); }

CDirectoryChangeWatcher::CDirectoryChangeWatcher(unsigned filterFlags)
    : m_filterFlags(filterFlags ? filterFlags : ChangeFilter::kTestFileName) {}

CDirectoryChangeWatcher::~CDirectoryChangeWatcher() {
  // A stop notice may start another watch.
  while (m_worker) {
    const Watches ended = EndAllWatches();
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
  notifier->PostNotification({ChangeKind::kWatchStarted, notifier->Directory()});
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
  return DeliverStops(EndWatches(Of(directory)));
}

bool CDirectoryChangeWatcher::UnwatchDirectory(const CDirectoryChangeHandler& handler) {
  return DeliverStops(EndWatches(Of(handler)));
}

bool CDirectoryChangeWatcher::UnwatchAllDirectories() {
  if (!m_worker) return false;
  DeliverStops(EndAllWatches());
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

CDirectoryChangeWatcher::Watches CDirectoryChangeWatcher::EndWatches(const WatchTest& test) {
  Watches ended;
  std::ranges::copy_if(m_watches, std::back_inserter(ended), test);
  std::erase_if(m_watches, test);
  for (const auto& [info, delayed] : ended) {
    info->Stop(*m_worker);
    delayed->Close();
    CDirectoryChangeHandler& handler = delayed->RealHandler();
    if (std::ranges::none_of(m_watches, Of(handler))) handler.m_watcher = nullptr;
  }
  return ended;
}

CDirectoryChangeWatcher::Watches CDirectoryChangeWatcher::EndAllWatches() {
  Watches ended = EndWatches([](const Watch&) { return true; });
  m_worker.reset();
  return ended;
}
