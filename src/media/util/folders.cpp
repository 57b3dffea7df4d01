/*
 * Works through paths one component at a time, to create their folders, spell them in full or find
 * a link that leads back up. Creating and spelling share one rule for where the root ends. The
 * list of found folders stands apart: one global string, used without a lock.
 */
#include "media/util/folders.h"

#include "framework/file.h"
#include "framework/text.h"

namespace {

constexpr size_t kNone = std::string::npos;

std::string g_foundFolders;

// The length of C:\ or of \\server\share\ with its last backslash. These can be neither made nor searched for.
size_t RootLength(const std::string& path) {
  // C:\Data gives 3. For \\server\share\x the search skips the leading pair, finds the backslash
  // after the server and then the one after the share, which gives 15.
  size_t end = path.find('\\', path.starts_with(R"(\\)") ? 2 : 0);
  if (end != kNone && path.starts_with(R"(\\)")) end = path.find('\\', end + 1);
  return end == kNone ? path.size() : end + 1;
}

bool EnsureFolder(const std::string& folder) {
  if (CreateDirectory(folder.c_str(), nullptr)) return true;
  // Creation also fails when the folder is already there, and that counts as success.
  const std::optional<FileStatus> status = GetFileStatus(folder);
  return status && status->IsFolder();
}

}  // namespace

bool CreatePathFolders(const std::string& path) {
  // For C:\A\B\f.txt this makes C:\A, then C:\A\B; a parent has to exist before its child.
  for (size_t end = path.find('\\', RootLength(path)); end != kNone; end = path.find('\\', end + 1)) {
    if (!EnsureFolder(path.substr(0, end))) return false;
  }
  return true;
}

std::optional<std::string> LongPathFromShort(const std::string& path) {
  const bool hasRoot = path.starts_with('\\') || path.find(':') != kNone;
  std::string longPath = path.substr(0, hasRoot ? RootLength(path) : 0);
  for (const std::string& component : Split(path.substr(longPath.size()), '\\')) {
    if (!component.empty()) {
      const std::optional<FolderEntry> entry = CFileFind(longPath + component).Next();
      if (!entry) return std::nullopt;
      longPath += entry->name;
    }
    longPath += '\\';
  }
  // The loop puts a backslash after the last component too.
  longPath.pop_back();
  return longPath;
}

bool IsLinkToFolderAbove(const std::string& folder, const FileStatus& status) {
  const auto target = status.IsLink() ? GetFileIdentity(folder) : std::nullopt;
  if (!target) return false;
  for (size_t end = folder.find_first_of("\\/"); end != kNone; end = folder.find_first_of("\\/", end + 1)) {
    // The separator stays on, because C: alone would mean the drive's current folder. `folder`
    // itself must not end in one, or it would be compared with itself.
    if (GetFileIdentity(folder.substr(0, end + 1)) == target) return true;
  }
  return false;
}

void AddToPathList(std::string_view folder) { g_foundFolders += folder; }

void ClearPathList() { g_foundFolders.clear(); }

bool IsInPathList(std::string_view text) { return g_foundFolders.find(text) != kNone; }
