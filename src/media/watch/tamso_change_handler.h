#pragma once

#include "media/watch/change_handler.h"

struct RenamedPaths {
  std::string oldPath;
  std::string newPath;
};

// Sends every change to a window. wParam is the id; lParam, valid during the call, is
//   WM_WATCH_FILE_ADDED, _REMOVED, _MODIFIED   const char*, the full path
//   WM_WATCH_FILE_RENAMED                      const RenamedPaths&
//   WM_WATCH_CHANGES_LOST                      const char*, the watched directory; also when the watch has broken
class CTamsoChangeHandler final : public CDirectoryChangeHandler {
 public:
  // Null silences the handler.
  void SetTarget(HWND window, int id = 0);

 private:
  void OnFileAdded(const std::string& path) override;
  void OnFileRemoved(const std::string& path) override;
  void OnFileRenamed(const std::string& oldPath, const std::string& newPath) override;
  void OnFileModified(const std::string& path) override;
  void OnChangesLost(const std::string& directory) override;
  void OnReadError(DWORD, const std::string& directory) override { OnChangesLost(directory); }
  void Send(UINT message, const void* argument) const;

  HWND m_target = nullptr;
  int m_id = 0;
};
