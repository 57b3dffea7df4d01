// The message list as its command objects see it: what every view may ask of it, and its window and selection.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "browser/document/views.h"
#include "framework/document.h"

class IListSelection : public IMessageList {
 public:
  // The list's own window. It owns the commands' dialogs and the clipboard, and sends their hints. Its Handle() is
  // null once the browser has closed, which a command that has let messages run looks at before it goes on.
  virtual CListView& View() = 0;

  // Each in list order; the second without the folders.
  virtual std::vector<std::string> SelectedPaths() const = 0;
  virtual std::vector<std::string> SelectedFiles() const = 0;
  virtual std::optional<std::string> FirstSelectedPath() const = 0;

 protected:
  ~IListSelection() = default;
};
