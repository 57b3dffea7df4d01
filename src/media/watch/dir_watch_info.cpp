#include "media/watch/dir_watch_info.h"

#include <utility>

#include "framework/ansi.h"
#include "framework/error.h"
#include "framework/path.h"

namespace {

constexpr ULONG_PTR kQuitKey = 0;

}  // namespace

WatchPort::WatchPort() : m_port(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1)) {}

void WatchPort::Serve() {
  for (bool quitting = false; !quitting || m_reads > 0;) {
    DWORD size = 0;
    ULONG_PTR key = kQuitKey;
    OVERLAPPED* read = nullptr;
    const DWORD error = GetQueuedCompletionStatus(Handle(), &size, &key, &read, INFINITE) ? 0 : GetLastError();
    if (!read && error) return;
    if (!read && key == kQuitKey) {
      quitting = true;
      continue;
    }
    CDirWatchInfo& watch = *reinterpret_cast<CDirWatchInfo*>(key);
    GuardQuietly([&] { watch.OnCompletion(read != nullptr, error, size); });
  }
}

// A worker that is held up is left to finish alone, with all that it needs.
WatchWorker::WatchWorker() : m_port(std::make_shared<WatchPort>()) {
  if (m_port->Handle()) m_thread = StartThread([port = m_port] { port->Serve(); });
}

WatchWorker::~WatchWorker() { PostQuit(); }

void WatchWorker::Quit(const Deadline& deadline) {
  if (PostQuit()) WaitForSingleObject(m_thread.get(), deadline.Left());
}

bool WatchWorker::PostQuit() {
  if (!m_thread || std::exchange(m_quitPosted, true)) return false;
  return PostQueuedCompletionStatus(m_port->Handle(), 0, kQuitKey, nullptr);
}

CDirWatchInfo::CDirWatchInfo(UniqueHandle directory, DWORD notifyFilter, bool watchSubtree,
                             std::shared_ptr<CDelayedNotifier> notifier)
    : m_directory(std::move(directory)),
      m_notifyFilter(notifyFilter),
      m_watchSubtree(watchSubtree),
      m_notifier(std::move(notifier)) {}

// Counted before the read is issued, so that the worker cannot end between the two.
DWORD CDirWatchInfo::Start(const WatchWorker& worker) {
  if (!CreateIoCompletionPort(m_directory.get(), worker.Port()->Handle(), reinterpret_cast<ULONG_PTR>(this), 0))
    return GetLastError();
  worker.Port()->AddRead();
  const DWORD error = Read();
  if (error) {
    worker.Port()->RemoveRead();
    return error;
  }
  m_port = worker.Port();
  m_self = shared_from_this();
  return 0;
}

void CDirWatchInfo::RequestStop(const WatchWorker& worker) {
  m_stopRequested = PostQueuedCompletionStatus(worker.Port()->Handle(), 0, reinterpret_cast<ULONG_PTR>(this), nullptr);
}

void CDirWatchInfo::AwaitStop(const Deadline& deadline) const {
  if (m_stopRequested) WaitForSingleObject(m_finished.Handle(), deadline.Left());
}

void CDirWatchInfo::OnCompletion(bool isRead, DWORD error, DWORD size) {
  isRead ? OnReadDone(error, size) : OnStopRequest();
}

DWORD CDirWatchInfo::Read() {
  m_overlapped = {};
  const bool issued = ReadDirectoryChangesW(m_directory.get(), m_buffer.data(), static_cast<DWORD>(m_buffer.size()),
                                            m_watchSubtree, m_notifyFilter, nullptr, &m_overlapped, nullptr);
  return issued ? 0 : GetLastError();
}

void CDirWatchInfo::OnReadDone(DWORD error, DWORD size) {
  if (!m_directory) return Finish();
  if (!error || error == ERROR_NOTIFY_ENUM_DIR) {
    GuardQuietly([&] { PostChanges({m_buffer.data(), error ? 0 : std::min<size_t>(size, m_buffer.size())}); });
    m_notifier->Wake();  // in case the last wake-up call could not be posted
    error = Read();
  }
  if (!error) return;
  m_reading = false;
  m_notifier->Put({ChangeKind::kReadError, m_notifier->Directory(), {}, error});
}

// Closing the directory brings the pending read back.
void CDirWatchInfo::OnStopRequest() {
  m_directory.reset();
  if (!m_reading) Finish();
}

void CDirWatchInfo::PostChanges(ByteSpan records) {
  for (const auto& [kind, name, newName] : m_walker.Walk(records)) {
    m_notifier->Put({kind, kind == ChangeKind::kLost ? m_notifier->Directory() : FullPath(name),
                     kind == ChangeKind::kRenamed ? FullPath(newName) : ""});
  }
}

std::string CDirWatchInfo::FullPath(const std::u16string& name) const {
  return JoinPath(m_notifier->Directory(), ToAnsi(std::wstring(name.begin(), name.end())));
}

void CDirWatchInfo::Finish() {
  const auto last = std::move(m_self);
  std::exchange(m_port, nullptr)->RemoveRead();
  m_finished.Set();
}
