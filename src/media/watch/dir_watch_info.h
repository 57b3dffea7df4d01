// The worker's side of watching. It knows no handler and never waits for another thread.
#pragma once

#include <array>
#include <memory>

#include "framework/thread.h"
#include "media/watch/delayed_delivery.h"

// A completion port and the thread that serves it.
class WatchWorker {
 public:
  WatchWorker();
  WatchWorker(const WatchWorker&) = delete;
  // Every watch must have been stopped.
  ~WatchWorker();

  bool IsRunning() const { return m_thread != nullptr; }
  HANDLE Port() const { return m_port.get(); }

 private:
  std::shared_ptr<void> m_port;
  UniqueHandle m_thread;
};

// One open directory and the read that is pending on it. From Start on it keeps itself alive until the system has let
// go of its buffer.
class CDirWatchInfo : public std::enable_shared_from_this<CDirWatchInfo> {
 public:
  CDirWatchInfo(UniqueHandle directory, DWORD notifyFilter, bool watchSubtree,
                std::shared_ptr<CDelayedNotifier> notifier);

  // 0 or a system error code.
  DWORD Start(const WatchWorker& worker);
  // Once, after a Start that succeeded. Returns when the directory is closed, or when the worker seems stuck.
  void Stop(const WatchWorker& worker);

  static void MonitorDirectoryChanges(HANDLE port);

 private:
  DWORD Read();
  void OnReadDone(DWORD error, DWORD size);
  void OnStopRequest();
  void PostChanges(ByteSpan records);
  std::string FullPath(const std::u16string& name) const;
  void Finish();

  UniqueHandle m_directory;  // null once a stop was requested
  const DWORD m_notifyFilter;
  const bool m_watchSubtree;
  const std::shared_ptr<CDelayedNotifier> m_notifier;
  alignas(DWORD) std::array<uint8_t, 4096> m_buffer;
  OVERLAPPED m_overlapped{};
  bool m_reading = true;
  ChangeRecordWalker m_walker;
  CEvent m_finished;
  std::shared_ptr<CDirWatchInfo> m_self;
};
