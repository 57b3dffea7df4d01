// How the views reach each other and their frame. All of these live as long as the document does.
#pragma once

#include <string>
#include <vector>

#include "browser/document/file_list_item.h"
#include "browser/document/tree_node_info.h"
#include "framework/controls.h"

// What has happened to the subfolders of one remote folder, by their names.
struct BranchChanges {
  std::vector<std::string> removed;
  std::vector<std::string> added;
  std::vector<std::pair<std::string, std::string>> renamed;
};

class IFolderTree {
 public:
  // Empty unless a local node is selected. Commands that write use IMessageList::ShownFolder instead.
  virtual std::string GetSelectedPath() const = 0;

  // The node that the right-hand pane was last asked to show; null once that node is deleted.
  virtual HTREEITEM ShownItem() const = 0;
  virtual void ShowNode(HTREEITEM item) = 0;

  // Null for a placeholder, and for an item that no longer exists.
  virtual TreeNodeInfo* NodeInfo(HTREEITEM item) = 0;
  virtual std::vector<HTREEITEM> ChildNodes(HTREEITEM parent) const = 0;
  // The `path` fields from the root down, joined by backslashes.
  virtual std::string GetNodePath(HTREEITEM item) = 0;
  // A root node's `path` and then the texts of the nodes below it, case included; null when there is no such node.
  virtual HTREEITEM FindNodeByPath(const std::string& path) = 0;
  virtual void DeleteNodeTree(HTREEITEM item) = 0;
  // Adds or removes the node of a local folder, and those that are listed below it, as the disk has them.
  virtual void RefreshFolderNode(const std::string& path) = 0;
  // The same for a whole branch, whose listed folders are read on a worker: as after lost changes.
  virtual void ListBranchAgain(const std::string& path) = 0;

  virtual HTREEITEM AddTavrixFolder(HTREEITEM parent, const std::string& name, const CTavrixQuery& query) = 0;
  virtual void ChangeTavrixFolder(HTREEITEM item, const std::string& name, const CTavrixQuery& query) = 0;
  // Stores all the folders of the still server that the node belongs to.
  virtual bool SaveTavrixFolders(HTREEITEM item) = 0;

  // A node that has not been listed yet stays as it is, and no name is added twice.
  virtual void UpdateBranches(HTREEITEM parent, const BranchChanges& changes) = 0;

 protected:
  ~IFolderTree() = default;
};

class IMessageList {
 public:
  // Empty before the first folder is shown.
  virtual const std::string& ShownFolder() const = 0;

  virtual int FileCount() const = 0;
  virtual const FileListItem& FileAt(int row) const = 0;
  // The row that has the path's name, case ignored, or -1. It takes constant time.
  virtual int FindItemByName(const std::string& path) const = 0;
  // -1, 0 or 1 by the places of two files in the list; one that is not listed comes first.
  virtual int CompareByListOrder(const std::string& a, const std::string& b) const = 0;

 protected:
  ~IMessageList() = default;
};

class IThumbnailPane {
 public:
  // Adds or refreshes one file's thumbnail.
  virtual void UpdateFile(const std::string& path) = 0;
  virtual void RemoveFile(const std::string& path) = 0;
  virtual void RenameFile(const std::string& oldPath, const std::string& newPath) = 0;
  // Brings the items into the message list's order. The list calls this after each change of its order, so it is cheap
  // when little has moved.
  virtual void SortItems() = 0;

  // Leaves the folder: stops, saves the cache and empties the pane.
  virtual void Clear() = 0;
  // Ends the clip that plays inside a thumbnail.
  virtual void ClosePlayer() = 0;

  // One item for each still of a listing, and later its picture by its place in that listing.
  virtual void InsertServerItems(const std::vector<std::string>& names) = 0;
  virtual void SetItemBitmap(UniqueBitmap bitmap, int index) = 0;

 protected:
  ~IThumbnailPane() = default;
};

class IBrowserFrame {
 public:
  virtual HWND FrameWindow() const = 0;

  virtual IFolderTree& GetLeftView() = 0;
  // Null when the pane has no window.
  virtual IThumbnailPane* GetImageView() = 0;
  // Whichever of the three lists fills the right-hand pane.
  virtual CListCtrl& GetRightListView() = 0;
  // Brings the message list back into the right-hand pane, unless g_holdRightPane is set.
  virtual IMessageList& GetMessageView() = 0;
  // These empty the thumbnail pane, and answer whether the right-hand pane changed.
  virtual bool ShowOrrelanView() = 0;
  virtual bool ShowTavrixView() = 0;

  virtual void AddFavoriteName(const std::string& alias) = 0;
  // Opens or raises the print control and has it add the files, which dispatches waiting messages.
  virtual void AddToPrintControl(const std::vector<std::string>& paths) = 0;
  // Null when the host has no message open.
  virtual HWND FindHostMessageWindow() const = 0;

 protected:
  ~IBrowserFrame() = default;
};

extern bool g_holdRightPane;
