#pragma once

#include <windows.h>

#include <string>

#include "media/watch/change_records.h"

class CDirectoryChangeWatcher;

// Receives the changes of watched directories, as full paths, on the thread that started the watches. It is held by
// shared_ptr, so it lives for as long as anything may still be delivered to it.
class CDirectoryChangeHandler {
 public:
  CDirectoryChangeHandler() = default;
  CDirectoryChangeHandler(const CDirectoryChangeHandler&) = delete;
  virtual ~CDirectoryChangeHandler() = default;

  virtual void OnFileAdded(const std::string& /*path*/) {}
  virtual void OnFileRemoved(const std::string& /*path*/) {}
  virtual void OnFileRenamed(const std::string& /*oldPath*/, const std::string& /*newPath*/) {}
  virtual void OnFileModified(const std::string& /*path*/) {}
  // The watch goes on, but only a fresh listing tells what the directory holds.
  virtual void OnChangesLost(const std::string& /*directory*/) {}
  // The watch has ended by itself.
  virtual void OnReadError(DWORD /*error*/, const std::string& /*directory*/) {}
  virtual void OnWatchStarted(DWORD /*status*/, const std::string& /*directory*/) {}
  virtual void OnWatchStopped(const std::string& /*directory*/) {}
  virtual bool FilterNotification(ChangeKind, const std::string& /*path*/, const std::string& /*newPath*/) {
    return true;
  }

  // Ends every watch of this handler.
  bool UnwatchDirectory();

 private:
  friend class CDirectoryChangeWatcher;

  CDirectoryChangeWatcher* m_watcher = nullptr;  // for as long as that has a watch of ours
};
