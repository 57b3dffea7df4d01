#pragma once

#include <memory>
#include <vector>

#include "media/watch/dir_watch_info.h"

// What the browser's views follow.
inline constexpr DWORD kBrowserNotifyFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                              FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_CREATION;

// Watches any number of directories with one worker thread. For the user-interface thread only.
//
// Ending a watch hands the changes that are still waiting, and then the stop notice, straight to the handler. No window
// message is dispatched for that, and every operation may be called from inside a handler.
class CDirectoryChangeWatcher {
 public:
  explicit CDirectoryChangeWatcher(unsigned filterFlags = ChangeFilter::kTestFileName);
  CDirectoryChangeWatcher(const CDirectoryChangeWatcher&) = delete;
  // Delivers only the stop notices: the owner, for whom the changes were meant, is half gone by now. The worker closes
  // the directories afterwards.
  ~CDirectoryChangeWatcher();

  // 0 or a system error code. Replaces a watch of the same directory. The directory cannot be renamed or deleted while
  // it is watched.
  DWORD WatchDirectory(const std::string& directory, DWORD notifyFilter,
                       std::shared_ptr<CDirectoryChangeHandler> handler, bool watchSubtree = false,
                       std::string_view include = {}, std::string_view exclude = {});
  bool IsWatchingDirectory(const std::string& directory) const;

  // Each of these returns when the directories are closed, or after kWatchPatience in all (less
  // while the browser closes) when the worker is held up.
  // False when there was no such watch.
  bool UnwatchDirectory(const std::string& directory);
  bool UnwatchDirectory(const CDirectoryChangeHandler& handler);
  // Ends the worker too; false when none was running.
  bool UnwatchAllDirectories();

 private:
  struct Watch {
    std::shared_ptr<CDirWatchInfo> info;
    std::shared_ptr<CDelayedDirectoryChangeHandler> delayed;
  };
  using Watches = std::vector<Watch>;
  using WatchTest = std::function<bool(const Watch&)>;

  static WatchTest Of(const std::string& directory);
  static WatchTest Of(const CDirectoryChangeHandler& handler);
  static bool DeliverStops(const Watches& ended);
  static void AwaitStops(const Watches& ended, const Deadline& deadline);

  DWORD StartWatch(const std::shared_ptr<CDelayedDirectoryChangeHandler>& delayed, DWORD notifyFilter, bool subtree);
  DWORD StartWorker();
  // These leave the watcher in order and call no handler, so that a handler finds it in order afterwards.
  Watches EndWatches(const WatchTest& test);
  Watches EndWatchesAndWait(const WatchTest& test);
  // Without a deadline nothing is waited for.
  Watches EndAllWatches(const std::optional<Deadline>& deadline);

  const unsigned m_filterFlags;
  std::optional<WatchWorker> m_worker;
  Watches m_watches;
};
