// Keeps the nodes of local folders in step with the disk. A change may be told twice, by the watch of the drives and by
// the message list, and may be old by then.
#include <unordered_set>

#include "browser/tree/left_view.h"
#include "framework/ansi.h"
#include "framework/file.h"
#include "framework/path.h"
#include "framework/text.h"
#include "media/util/file_names.h"
#include "media/util/shell.h"
#include "resources/messages.h"

namespace {

// A busy drive loses changes again and again.
constexpr UINT kRefreshDelay = 2000;

bool IsFolderOnDisk(const std::string& path) { return GetFileStatus(path).value_or(FileStatus{}).IsFolder(); }

}  // namespace

void CQuorvaneLeftView::BindChanges() {
  BindMessage(WM_WATCH_FILE_ADDED, &CQuorvaneLeftView::OnWatchAdded);
  BindMessage(WM_WATCH_FILE_REMOVED, &CQuorvaneLeftView::OnWatchRemoved);
  BindMessage(WM_WATCH_FILE_RENAMED, &CQuorvaneLeftView::OnWatchRenamed);
  BindMessage(WM_WATCH_CHANGES_LOST, &CQuorvaneLeftView::OnChangesLost);
  BindMessage(WM_BRANCHES_LISTED, &CQuorvaneLeftView::OnBranchesListed);
}

// Every file of every drive comes by here, so the disk is asked only where a node could appear.
void CQuorvaneLeftView::OnWatchAdded(WPARAM, const char* path) {
  const HTREEITEM parent = FindLocalNode(GetFolderPart(path));
  if (!parent || IsUnlisted(parent)) return;
  NoteTouched(path);
  if (!FindLocalChild(parent, GetFileNameExt(path)) && IsFolderOnDisk(path)) AddFolderNode(parent, path);
}

void CQuorvaneLeftView::OnWatchRemoved(WPARAM, const char* path) {
  const HTREEITEM item = FindLocalNode(path);
  if (!item) return;
  NoteTouched(path);
  RemoveFolderNode(item);
}

void CQuorvaneLeftView::OnWatchRenamed(WPARAM, const RenamedPaths& paths) {
  NoteTouched(paths.oldPath);
  NoteTouched(paths.newPath);
  RenameFolderNode(paths.oldPath, paths.newPath);
}

void CQuorvaneLeftView::OnChangesLost(WPARAM, const char* drive) {
  if (m_staleBranches.empty()) m_refreshTimer.Start(kRefreshDelay);
  m_staleBranches.insert(drive);
}

void CQuorvaneLeftView::ListBranchAgain(const std::string& path) {
  m_staleBranches.insert(path);
  m_refreshTimer.Stop();
  StartRelisting();
}

void CQuorvaneLeftView::OnRefreshDue() {
  m_refreshTimer.Stop();
  StartRelisting();
}

HTREEITEM CQuorvaneLeftView::FindLocalNode(const std::string& path) const {
  HTREEITEM item = nullptr;
  for (const std::string& component : Split(WithoutTrailingSeparators(path), '\\')) {
    item = FindLocalChild(item, component);
    if (!item) break;
  }
  return item;
}

bool CQuorvaneLeftView::IsInBranch(HTREEITEM item, HTREEITEM branch) const {
  while (item && item != branch) item = GetParentItem(item);
  return item != nullptr;
}

// A drive that cannot be reached at all keeps its nodes: it may come back.
void CQuorvaneLeftView::RefreshFolderNode(const std::string& path) {
  const HTREEITEM item = FindLocalNode(path), parent = GetParentItem(item);
  if (!item) return OnWatchAdded(0, path.c_str());
  if (IsFolderOnDisk(path)) return RefreshChildNodes(item);
  if (!parent) return;
  IsFolderOnDisk(FolderOf(parent)) ? RemoveFolderNode(item) : RefreshFolderNode(FolderOf(parent));
}

void CQuorvaneLeftView::RefreshChildNodes(HTREEITEM item) {
  if (IsUnlisted(item)) return;
  std::unordered_set<std::string> known;
  for (const HTREEITEM child : ChildNodes(item)) {
    known.insert(FoldCase(FolderOf(child)));
    IsFolderOnDisk(FolderOf(child)) ? RefreshChildNodes(child) : RemoveFolderNode(child);
  }
  for (CFileFind find(JoinPath(FolderOf(item), "*")); const std::optional<FolderEntry> entry = find.Next();) {
    const std::string path = JoinPath(FolderOf(item), entry->name);
    if (entry->status.IsFolder() && !known.contains(FoldCase(path))) AddFolderNode(item, path);
  }
}

void CQuorvaneLeftView::AddFolderNode(HTREEITEM parent, const std::string& path) {
  AddFolderNode(parent, path, HasShellSubfolders(path));
}

void CQuorvaneLeftView::AddFolderNode(HTREEITEM parent, const std::string& path, bool hasSubfolders) {
  const HTREEITEM item = AddNode(parent, GetFileNameExt(path), {path});
  if (hasSubfolders) AddPlaceholder(item);
  // The control does not draw the button of a parent that gets its first child.
  Invalidate();
}

// When the shown folder goes, the one above it takes its place.
void CQuorvaneLeftView::RemoveFolderNode(HTREEITEM item) {
  const bool wasShown = IsInBranch(m_shownItem, item);
  if (IsInBranch(GetSelectedItem(), item)) SelectItem(GetParentItem(item));
  DeleteNodeTree(item);
  if (wasShown) OnSelChanged();
}

void CQuorvaneLeftView::RenameFolderNode(const std::string& oldPath, const std::string& newPath) {
  const HTREEITEM item = FindLocalNode(oldPath), taken = FindLocalNode(newPath);
  if (!item || (taken && taken != item) || !IsSameFolder(oldPath, newPath) || !IsFolderOnDisk(newPath)) {
    if (item) RefreshFolderNode(oldPath);
    return RefreshFolderNode(newPath);
  }
  SetItemText(item, GetFileNameExt(newPath));
  MoveNodePaths(item, newPath);
  // The rows of the list still have the old path.
  if (IsInBranch(m_shownItem, item)) PostCall([this] { ShowNode(m_shownItem); });
}

void CQuorvaneLeftView::MoveNodePaths(HTREEITEM item, const std::string& path) {
  m_nodes[item].path = path;
  for (const HTREEITEM child : ChildNodes(item))
    MoveNodePaths(child, JoinPath(path, GetFileNameExt(m_nodes[child].path)));
}
