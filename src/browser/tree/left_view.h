#pragma once

#include <set>
#include <unordered_map>

#include "browser/document/browser_document.h"
#include "framework/background_job.h"
#include "framework/timer.h"
#include "media/watch/file_watch.h"
#include "options/connection_record.h"
#include "stores/tavrix/stored_folders.h"

class ShellItem;

// The folder tree: the drives with their folders, then the configured connections. Selecting a node tells the other
// views what to show.
//
// A node whose children have not been listed yet holds one placeholder child, which gives it its expand button.
class CQuorvaneLeftView final : public CTreeView, public IFolderTree {
 public:
  explicit CQuorvaneLeftView(CQuorvaneDoc& document);
  bool CreateTree(const CWnd& parent);

  // Until then no local folder is shown, whatever is selected.
  void SetReady() { m_ready = true; }
  // Walks down as far as the path has nodes, and shows the folder only when all of it has.
  void SelectFolder(const std::string& path);
  // Rebuilds them from the options.
  void AddConnectionNodes();

  std::string GetSelectedPath() const override;
  HTREEITEM ShownItem() const override { return m_shownItem; }
  void ShowNode(HTREEITEM item) override;
  TreeNodeInfo* NodeInfo(HTREEITEM item) override;
  std::vector<HTREEITEM> ChildNodes(HTREEITEM parent) const override;
  std::string GetNodePath(HTREEITEM item) override;
  HTREEITEM FindNodeByPath(const std::string& path) override;
  void DeleteNodeTree(HTREEITEM item) override { DeleteItem(item); }
  HTREEITEM AddTavrixFolder(HTREEITEM parent, const std::string& name, const CTavrixQuery& query) override;
  void ChangeTavrixFolder(HTREEITEM item, const std::string& name, const CTavrixQuery& query) override;
  bool SaveTavrixFolders(HTREEITEM item) override;
  void RefreshFolderNode(const std::string& path) override;
  void ListBranchAgain(const std::string& path) override;
  void UpdateBranches(HTREEITEM parent, const BranchChanges& changes) override;

  void OnInitialUpdate() override;
  void OnUpdate(int hint, const CObject& details) override;

 private:
  // Their places in the image list. The drives' own icons follow.
  enum Image { kFolderImage, kOpenFolderImage, kMachineImage, kFtpImage, kTavrixImage };

  // left_view.cpp: nodes of every kind
  void CreateImageList();
  // A folder's image opens while it is selected; any other stays.
  HTREEITEM AddNode(HTREEITEM parent, const std::string& text, TreeNodeInfo info, int image = kFolderImage);
  void AddPlaceholder(HTREEITEM parent);
  bool IsUnlisted(HTREEITEM item) const;
  bool IsLocal(HTREEITEM item) const;
  HTREEITEM RootOf(HTREEITEM item) const;
  std::string NameInPaths(HTREEITEM item) const;
  HTREEITEM FindChild(HTREEITEM parent, const std::string& name) const;
  // Lists the node first when it is unlisted.
  void ExpandNode(HTREEITEM item);
  void ListChildren(HTREEITEM item);
  void OpenChildByName(const std::string& name);
  void ShowSelection();
  bool OnItemExpanding(const NMTREEVIEW& change);
  void OnSelChanged();
  void OnClick();
  void OnDeleteItem(const NMTREEVIEW& change);
  void OnDestroy();

  // left_view_local.cpp: drives and folders
  void FillTree();
  void AddShellItem(HTREEITEM parent, const ShellItem& item, int image);
  void ListLocalFolders(HTREEITEM item);
  std::string FolderOf(HTREEITEM item) const;
  void ShowLocalFolder(HTREEITEM item);
  // Case is ignored.
  HTREEITEM FindLocalChild(HTREEITEM parent, const std::string& name) const;
  void OnRButtonDown(POINT point);
  void OnFindMessages();

  // left_view_changes.cpp: changes on the disk
  void BindChanges();
  void OnWatchAdded(WPARAM, const char* path);
  void OnWatchRemoved(WPARAM, const char* path);
  void OnWatchRenamed(WPARAM, const RenamedPaths& paths);
  void OnChangesLost(WPARAM, const char* drive);
  void OnRefreshDue();
  HTREEITEM FindLocalNode(const std::string& path) const;
  bool IsInBranch(HTREEITEM item, HTREEITEM branch) const;
  void RefreshChildNodes(HTREEITEM item);
  void AddFolderNode(HTREEITEM parent, const std::string& path);
  void AddFolderNode(HTREEITEM parent, const std::string& path, bool hasSubfolders);
  void RemoveFolderNode(HTREEITEM item);
  void RenameFolderNode(const std::string& oldPath, const std::string& newPath);
  void MoveNodePaths(HTREEITEM item, const std::string& path);

  // left_view_relisting.cpp: listing branches again after lost changes
  struct FolderToList {
    std::string path;
    std::vector<std::string> children;  // the names that have nodes
    bool isBranch = false;              // the top of what was asked for
  };
  struct ListedFolder {
    FolderToList folder;
    bool exists = false;
    std::vector<std::string> gone;                    // children that the disk no longer has
    std::vector<std::pair<std::string, bool>> added;  // new subfolders, and whether each has subfolders of its own
  };
  void StartRelisting();
  void CollectListedFolders(HTREEITEM item, bool isBranch, std::vector<FolderToList>& folders) const;
  void OnBranchesListed(WPARAM job);
  void ApplyListedFolder(const ListedFolder& listed);
  void NoteTouched(const std::string& path);
  // By the disk, for a path that a notice has named.
  void RecheckFolderNode(const std::string& path);

  // left_view_connections.cpp: the configured connections
  void InsertConnectionNode(const FtpConnectionRecord& connection);
  std::string GetRemotePath(HTREEITEM item) const;
  void ShowFtpFolder(HTREEITEM item);
  void ShowTavrixFolder(HTREEITEM item);

  // left_view_remote.cpp: the folders of FTP servers and graphics machines
  void ExpandFtpNode(HTREEITEM item);
  void MakeUnlisted(HTREEITEM item);
  void AddRemoteFolder(HTREEITEM parent, const std::string& name);

  // left_view_tavrix.cpp: the stored folders of still servers
  void LoadTavrixFolders(HTREEITEM connection);
  HTREEITEM EnsureFolderPath(HTREEITEM connection, const std::vector<std::string>& names);
  void WriteFolderNodes(HTREEITEM parent, std::vector<StoredFolder>& folders);

  CQuorvaneDoc& m_document;
  UniqueImageList m_imageList;
  std::unordered_map<HTREEITEM, TreeNodeInfo> m_nodes;
  CFileWatch m_fileWatch;
  std::set<std::string> m_staleBranches;  // those that have lost changes, until the listing begins
  CTimer m_refreshTimer{*this, 1001, &CQuorvaneLeftView::OnRefreshDue};  // its id clear of the control's own
  std::set<std::string> m_branchesBeingListed;
  std::unique_ptr<BackgroundJob<std::vector<ListedFolder>>> m_relisting;
  std::set<std::string> m_touchedDuringRelisting;  // by notices, which the listing may predate
  HTREEITEM m_shownItem = nullptr;
  bool m_suppressSelection = false;
  bool m_menuShowing = false;
  bool m_ready = false;
};
