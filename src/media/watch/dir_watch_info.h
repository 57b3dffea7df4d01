// The worker's side of watching. It knows no handler and never waits for another thread.
#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "framework/deadline.h"
#include "framework/thread.h"
#include "media/watch/delayed_delivery.h"

// How long the interface waits for the worker, in all, before it leaves the worker to finish alone: a dead file server
// can hold it for minutes.
inline constexpr DWORD kWatchPatience = 5000;

// A completion port, and a count of the watches whose reads it has yet to bring back.
class WatchPort {
 public:
  WatchPort();

  HANDLE Handle() const { return m_port.get(); }
  void AddRead() { ++m_reads; }
  void RemoveRead() { --m_reads; }

  // Serves the watches until it has been told to quit and every read has come back: the system writes into a
  // watch's buffer until then.
  void Serve();

 private:
  UniqueHandle m_port;
  std::atomic<int> m_reads = 0;
};

// A completion port and the thread that serves it.
class WatchWorker {
 public:
  WatchWorker();
  WatchWorker(const WatchWorker&) = delete;
  // Every watch must have been stopped. Asks the thread to end, unless Quit did, and does not wait for it.
  ~WatchWorker();

  bool IsRunning() const { return m_thread != nullptr; }
  const std::shared_ptr<WatchPort>& Port() const { return m_port; }
  // The thread ends once it has served what was posted before and the stopped watches' reads have come back; this
  // waits for that until the deadline.
  void Quit(const Deadline& deadline);

 private:
  bool PostQuit();

  std::shared_ptr<WatchPort> m_port;
  UniqueHandle m_thread;
  bool m_quitPosted = false;
};

// One open directory and the read that is pending on it. From Start on it keeps itself alive until the system has let
// go of its buffer.
class CDirWatchInfo : public std::enable_shared_from_this<CDirWatchInfo> {
 public:
  CDirWatchInfo(UniqueHandle directory, DWORD notifyFilter, bool watchSubtree,
                std::shared_ptr<CDelayedNotifier> notifier);

  // 0 or a system error code.
  DWORD Start(const WatchWorker& worker);
  // Once, after a Start that succeeded. Returns at once; the worker closes the directory.
  void RequestStop(const WatchWorker& worker);
  // Until the directory is closed, or the deadline has passed.
  void AwaitStop(const Deadline& deadline) const;

  // Called for each completion of the watch's read or of a posted request.
  void OnCompletion(bool isRead, DWORD error, DWORD size);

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
  bool m_stopRequested = false;
  std::shared_ptr<WatchPort> m_port;  // from Start until the last read has come back
  std::shared_ptr<CDirWatchInfo> m_self;
};
