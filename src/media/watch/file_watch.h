#pragma once

#include "framework/current_object.h"
#include "media/watch/directory_watcher.h"
#include "media/watch/folder_search.h"
#include "media/watch/tamso_change_handler.h"

// Watches all drives that are not removable, with their subfolders, and searches them for folders that hold messages.
class CFileWatch {
 public:
  ~CFileWatch();

  // Ends an earlier search and empties the path list first.
  void Start(bool watch, bool search);
  // Ends the search and the watches.
  void Stop();

  // The window gets the messages of CTamsoChangeHandler.
  void SetTarget(HWND window, int id = 0) { m_handler->SetTarget(window, id); }
  bool IsSearching() const { return m_search && m_search->IsSearching(); }

 private:
  const std::shared_ptr<CTamsoChangeHandler> m_handler = std::make_shared<CTamsoChangeHandler>();
  CDirectoryChangeWatcher m_watcher;
  std::optional<MessageFolderSearch> m_search;
};

// The current plug-in's scanner, for the options page. A scanner takes itself off when it is destroyed.
extern CurrentObject<CFileWatch> g_pCurrentScanner;
