#include "media/watch/file_watch.h"

#include "framework/path.h"
#include "framework/text.h"
#include "media/util/folders.h"
#include "media/util/shell.h"
#include "resources/names.h"

CurrentObject<CFileWatch> g_pCurrentScanner;

namespace {

// Each like C:
std::vector<std::string> ListDriveRoots() {
  std::vector<std::string> roots;
  EnumShellFolder(BindMyComputer(), SFGAO_FILESYSTEM, [&roots](ShellItem& drive) {
    if (!drive.Has(SFGAO_REMOVABLE)) roots.push_back(WithoutTrailingSeparators(drive.ParsingName()));
    return true;
  });
  // Newer systems list Documents and the like here too, and those lie on the drives.
  std::erase_if(roots, [](const std::string& root) { return root.find(":\\") == 1; });
  return roots;
}

}  // namespace

CFileWatch::~CFileWatch() {
  g_pCurrentScanner.Remove(this);
  SetTarget(nullptr);
}

void CFileWatch::Start(bool watch, bool search) {
  m_search.reset();
  ClearPathList();
  const std::vector<std::string> roots = ListDriveRoots();
  if (search) m_search.emplace(roots, Format(kSearchStopEventFormat, static_cast<unsigned>(PackParameter(this))));
  if (!watch) return;
  m_watcher.UnwatchAllDirectories();
  for (const std::string& root : roots) m_watcher.WatchDirectory(root + '\\', kBrowserNotifyFilter, m_handler, true);
}

void CFileWatch::Stop() {
  m_search.reset();
  m_watcher.UnwatchAllDirectories();
}
