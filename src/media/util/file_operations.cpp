#include "media/util/file_operations.h"

#include <algorithm>

#include "framework/ansi.h"
#include "framework/file.h"

namespace {

using Paths = std::vector<std::string>;

// The string's own terminator is the second zero that ends the list.
std::string PathList(const Paths& paths) {
  std::string list;
  for (const std::string& path : paths) list.append(path).push_back('\0');
  return list;
}

bool RunOperation(HWND owner, UINT function, const Paths& sources, const Paths& targets, FILEOP_FLAGS flags) {
  if (sources.empty()) return true;
  const std::string from = PathList(sources), to = PathList(targets);
  // A name that the code page cannot spell comes with question marks, and would match other files.
  if ((from + to).find_first_of("*?") != std::string::npos) return false;
  SHFILEOPSTRUCT operation{.hwnd = owner,
                           .wFunc = function,
                           .pFrom = from.c_str(),
                           .pTo = targets.empty() ? nullptr : to.c_str(),
                           .fFlags = flags};
  return SHFileOperation(&operation) == 0 && !operation.fAnyOperationsAborted;
}

// The shell may pass over a file and still report success, so the disk has the last word.
bool WasCopied(const std::string&, const std::string& target) { return PathExists(target); }

bool WasMoved(const std::string& source, const std::string& target) {
  return PathExists(target) && (!PathExists(source) || CompareNoCase(source, target) == 0);
}

}  // namespace

bool ShellTransfer(HWND owner, FileTransfer transfer, const Paths& sources, const Paths& targets, FILEOP_FLAGS flags) {
  const bool move = transfer == FileTransfer::kMove;
  if (sources.size() > 1) flags |= FOF_MULTIDESTFILES;
  // A missing source is the shell's to report, but afterwards it would look like one that was moved.
  const bool complete = std::ranges::all_of(sources, PathExists);
  return sources.size() == targets.size() && RunOperation(owner, move ? FO_MOVE : FO_COPY, sources, targets, flags) &&
         complete && std::ranges::equal(sources, targets, move ? WasMoved : WasCopied);
}

bool ShellRename(HWND owner, const std::string& oldPath, const std::string& newPath, FILEOP_FLAGS flags) {
  return RunOperation(owner, FO_RENAME, {oldPath}, {newPath}, flags) && WasMoved(oldPath, newPath);
}

bool ShellDelete(HWND owner, const Paths& paths, FILEOP_FLAGS flags) {
  return RunOperation(owner, FO_DELETE, paths, {}, flags) && std::ranges::none_of(paths, PathExists);
}
