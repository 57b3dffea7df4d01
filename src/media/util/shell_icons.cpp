#include "media/util/shell_icons.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "framework/path.h"
#include "framework/text.h"

namespace {

// A server's names can be longer than the shell's buffers.
constexpr size_t kLongestExtension = 64;

ShellFileInfo AskShell(const std::string& name, DWORD attributes, UINT flags) {
  SHFILEINFO info{};
  SHGetFileInfo(name.c_str(), attributes, &info, sizeof info,
                flags | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_TYPENAME);
  return {std::max(info.iIcon, 0), info.szTypeName};
}

bool CarriesOwnIcon(const std::string& path) {
  constexpr std::string_view kExtensions[] = {".exe", ".ico", ".lnk", ".cur", ".ani", ".scr", ".url", ".pif"};
  return std::ranges::any_of(kExtensions, [&](std::string_view extension) { return HasExtension(path, extension); });
}

}  // namespace

// The shell is asked outside the lock, so that a slow answer holds up no other thread. Two threads may then ask
// about the same extension, and get the same answer.
ShellFileInfo GetShellFileIcon(const std::string& name, bool isFolder, bool openIcon) {
  static std::mutex lock;
  static std::unordered_map<std::string, ShellFileInfo> answers;
  const std::string sample = isFolder ? "folder" : "file" + ToUpper(GetExtension(name).substr(0, kLongestExtension));
  {
    const std::scoped_lock locked(lock);
    if (const auto found = answers.find(sample); found != answers.end()) return found->second;
  }
  const ShellFileInfo answer = AskShell(sample, isFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL,
                                        SHGFI_USEFILEATTRIBUTES | (isFolder && openIcon ? SHGFI_OPENICON : 0));
  const std::scoped_lock locked(lock);
  return answers.try_emplace(sample, answer).first->second;
}

ShellFileInfo GetLocalFileIcon(const std::string& path, bool isFolder) {
  return !isFolder && CarriesOwnIcon(path) ? AskShell(path, 0, 0) : GetShellFileIcon(path, isFolder);
}
