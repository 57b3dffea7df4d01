// After lost changes every listed folder of a branch is read again on a worker, and only what differs is changed in
// the tree. Notices are followed meanwhile; a path that one names is looked at again once the listing is in, since
// the listing may be older than the notice.
#include <unordered_set>

#include "browser/tree/left_view.h"
#include "framework/ansi.h"
#include "framework/file.h"
#include "framework/path.h"
#include "media/util/shell.h"
#include "resources/messages.h"

namespace {

bool IsFolderOnDisk(const std::string& path) { return GetFileStatus(path).value_or(FileStatus{}).IsFolder(); }

template <class Folder>
std::vector<Folder> ListFolders(std::vector<Folder> folders, const std::atomic<bool>& stop) {
  for (Folder& listed : folders) {
    if (stop) break;
    const std::string& path = listed.folder.path;
    listed.exists = IsFolderOnDisk(path);
    if (!listed.exists) continue;
    std::unordered_set<std::string> known;
    for (const std::string& name : listed.folder.children) known.insert(FoldCase(name));
    for (CFileFind find(JoinPath(path, "*")); const std::optional<FolderEntry> entry = find.Next();) {
      if (!entry->status.IsFolder()) continue;
      if (!known.erase(FoldCase(entry->name))) listed.added.emplace_back(entry->name, false);
    }
    for (auto& [name, hasSubfolders] : listed.added) hasSubfolders = HasShellSubfolders(JoinPath(path, name));
    for (const std::string& name : listed.folder.children)
      if (known.contains(FoldCase(name))) listed.gone.push_back(name);
  }
  return folders;
}

}  // namespace

// A listing that runs is overtaken by one that covers its branches too.
void CQuorvaneLeftView::StartRelisting() {
  m_branchesBeingListed.merge(m_staleBranches);
  m_staleBranches.clear();
  m_touchedDuringRelisting.clear();

  std::vector<ListedFolder> folders;
  std::vector<FolderToList> toList;
  std::unordered_set<std::string> collected;
  for (const std::string& branch : m_branchesBeingListed) {
    const HTREEITEM item = FindLocalNode(branch);
    if (!item) {
      RefreshFolderNode(branch);
      continue;
    }
    toList.clear();
    CollectListedFolders(item, true, toList);
    for (FolderToList& folder : toList)
      if (collected.insert(FoldCase(folder.path)).second) folders.push_back({std::move(folder)});
  }
  m_relisting = std::make_unique<BackgroundJob<std::vector<ListedFolder>>>(
      Handle(), WM_BRANCHES_LISTED,
      [folders = std::move(folders)](const std::atomic<bool>& stop) { return ListFolders(folders, stop); });
}

// From the top down, so that a folder that has gone is removed before its children are looked at.
void CQuorvaneLeftView::CollectListedFolders(HTREEITEM item, bool isBranch, std::vector<FolderToList>& folders) const {
  if (!IsLocal(item) || IsUnlisted(item)) return;
  FolderToList& folder = folders.emplace_back(FolderToList{FolderOf(item), {}, isBranch});
  const std::vector<HTREEITEM> children = ChildNodes(item);
  for (const HTREEITEM child : children) folder.children.push_back(GetFileNameExt(FolderOf(child)));
  for (const HTREEITEM child : children) CollectListedFolders(child, false, folders);
}

void CQuorvaneLeftView::OnBranchesListed(WPARAM job) {
  if (!m_relisting || !m_relisting->Sent(job)) return;
  const std::optional<std::vector<ListedFolder>> listed = m_relisting->Take();
  m_relisting.reset();
  m_branchesBeingListed.clear();
  // A listing that failed changes no node, but what the notices named meanwhile is looked at all the same.
  if (listed)
    for (const ListedFolder& folder : *listed) ApplyListedFolder(folder);
  for (const std::string& path : std::exchange(m_touchedDuringRelisting, {})) RecheckFolderNode(path);
}

// A drive that cannot be reached at all keeps its nodes: it may come back.
void CQuorvaneLeftView::ApplyListedFolder(const ListedFolder& listed) {
  const std::string& path = listed.folder.path;
  const HTREEITEM item = FindLocalNode(path);
  if (!item || IsUnlisted(item)) return;
  if (!listed.exists) {
    if (listed.folder.isBranch && GetParentItem(item)) RefreshFolderNode(path);
    return;
  }
  for (const std::string& name : listed.gone)
    if (const HTREEITEM child = FindLocalChild(item, name)) RemoveFolderNode(child);
  for (const auto& [name, hasSubfolders] : listed.added)
    if (!FindLocalChild(item, name)) AddFolderNode(item, JoinPath(path, name), hasSubfolders);
}

void CQuorvaneLeftView::NoteTouched(const std::string& path) {
  if (m_relisting) m_touchedDuringRelisting.insert(path);
}

void CQuorvaneLeftView::RecheckFolderNode(const std::string& path) {
  const HTREEITEM item = FindLocalNode(path);
  if (!item) return OnWatchAdded(0, path.c_str());
  if (!IsFolderOnDisk(path) && GetParentItem(item)) RemoveFolderNode(item);
}
