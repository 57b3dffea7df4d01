// Carries a watch's changes from the worker to the thread that started the watch.
#pragma once

#include <memory>

#include "framework/mailbox.h"
#include "media/watch/change_filter.h"
#include "media/watch/change_handler.h"

// The records of one watch that await delivery; any thread may call it. The window message is only a wake-up call:
// a stop can then deliver the rest without a message loop, and a burst cannot fill the host's message queue.
class CDelayedNotifier {
 public:
  // More changes than this are dropped for one kLost record.
  static constexpr size_t kCapacity = 10'000;

  CDelayedNotifier(HWND window, std::string directory);

  const std::string& Directory() const { return m_directory; }

  // Past kCapacity waiting file changes, one kLost record stands for them all.
  void Put(DirChangeRecord record);
  // Asks again for a wake-up call that could not be posted.
  void Wake() { m_records.Wake(); }
  std::optional<DirChangeRecord> Take() { return m_records.TakeOne(); }
  // Answers a wake-up call. Another one follows if records are waiting or when the next one comes.
  void Rearm() { m_records.Rearm(); }
  // Nothing more is accepted.
  void Close() { m_records.Close(); }

 private:
  const std::string m_directory;
  Mailbox<DirChangeRecord> m_records;
};

class CDelayedNotificationWindow;

// The receiving end. A handler may do anything during a delivery, even end this watch or destroy its watcher, so
// whoever calls Deliver... holds a shared_ptr of their own.
class CDelayedDirectoryChangeHandler {
 public:
  // `onReadError` runs before the handler hears of the error, unless Close came first.
  static std::shared_ptr<CDelayedDirectoryChangeHandler> Create(std::shared_ptr<CDirectoryChangeHandler> handler,
                                                                const std::string& directory, ChangeFilter filter,
                                                                std::function<void()> onReadError);
  CDelayedDirectoryChangeHandler(std::shared_ptr<CDirectoryChangeHandler> handler, const std::string& directory,
                                 ChangeFilter filter, std::function<void()> onReadError);

  CDirectoryChangeHandler& RealHandler() const { return *m_handler; }
  const std::shared_ptr<CDelayedNotifier>& Notifier() const { return m_notifier; }

  void Close();
  void DiscardWaiting();
  void DeliverBatch();
  // All that is waiting, and then the stop notice.
  void DeliverStop();
  void Deliver(const DirChangeRecord& record) noexcept;

 private:
  bool DeliverNext();
  void CallHandler(const DirChangeRecord& record);

  const std::shared_ptr<CDirectoryChangeHandler> m_handler;
  const ChangeFilter m_filter;
  const std::shared_ptr<CDelayedNotificationWindow> m_window;
  const std::shared_ptr<CDelayedNotifier> m_notifier;
  std::function<void()> m_onReadError;
};
