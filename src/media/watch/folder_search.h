#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/dialog.h"
#include "framework/thread.h"

// A thread that walks folder trees, and the hidden dialog through which the folders that hold messages reach the path
// list (IsInPathList). Folders with a dot in their name are not searched.
class MessageFolderSearch {
 public:
  MessageFolderSearch(std::vector<std::string> roots, const std::string& stopEventName);
  // Stops the search, or after two seconds leaves it to finish alone. What it has found stays in the path list.
  ~MessageFolderSearch();

  bool IsSearching() const;

 private:
  class Walk;

  class CHiddenDialog final : public CDialog {
   public:
    explicit CHiddenDialog(Walk& walk);
    void OnFoldersFound();

   private:
    Walk& m_walk;
  };

  const std::shared_ptr<Walk> m_walk;
  CHiddenDialog m_dialog;
  UniqueHandle m_thread;
};
