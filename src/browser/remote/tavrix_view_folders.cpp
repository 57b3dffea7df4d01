// The folders that the operator defines. The tree may change while a dialog is open, so each command looks at it again
// afterwards.
#include "browser/remote/tavrix_folder_dialog.h"
#include "browser/remote/tavrix_view.h"
#include "framework/text.h"
#include "media/util/file_names.h"

void CQuorvaneTavrixView::OnNewFolder() {
  const HTREEITEM parent = ShownNode();
  if (!parent) return;
  const std::vector<std::string> siblings = FolderNames(parent);
  std::string name = NewFolderName(siblings);
  CTavrixQuery query{.server = Tree().NodeInfo(parent)->address};
  if (CTavrixFolderDialog(*this, query, name, siblings).DoModal() != IDOK || ShownNode() != parent) return;
  Tree().AddTavrixFolder(parent, name, query);
  AppendRecord({true, {name}});
  SaveFolders(parent);
}

void CQuorvaneTavrixView::OnFolderProperties() {
  const std::optional<TavrixRow> row = SelectedRow();
  const HTREEITEM item = row && row->isFolder ? FindFolder(ShownNode(), row->texts.id) : nullptr;
  if (!item) return;
  std::string name = row->texts.id;
  CTavrixQuery query = Tree().NodeInfo(item)->query;
  std::vector<std::string> siblings = FolderNames(ShownNode());
  std::erase(siblings, name);
  if (CTavrixFolderDialog(*this, query, name, siblings).DoModal() != IDOK) return;
  if (FindFolder(ShownNode(), row->texts.id) != item) return;
  Tree().ChangeTavrixFolder(item, name, query);
  if (const int place = FindFolderRow(row->texts.id); place >= 0) ReplaceRecord(place, {true, {name}});
  SaveFolders(item);
}

void CQuorvaneTavrixView::OnDeleteFolder() {
  const std::optional<TavrixRow> row = SelectedRow();
  if (!row || !row->isFolder) return;
  const std::string& name = row->texts.id;
  const HTREEITEM parent = ShownNode();
  if (ShowMessage(Format("Delete %s ?", name.c_str()), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (ShownNode() != parent) return;
  Tree().DeleteNodeTree(FindFolder(parent, name));
  if (const int place = FindFolderRow(name); place >= 0) RemoveRow(place);
  if (parent) SaveFolders(parent);
}

HTREEITEM CQuorvaneTavrixView::ShownNode() const {
  const TreeNodeInfo* const node = Tree().NodeInfo(Tree().ShownItem());
  return node && node->kind == NodeKind::kStillServer ? Tree().ShownItem() : nullptr;
}

std::vector<std::string> CQuorvaneTavrixView::FolderNames(HTREEITEM parent) const {
  std::vector<std::string> names;
  for (const HTREEITEM child : Tree().ChildNodes(parent)) names.push_back(Tree().NodeInfo(child)->path);
  return names;
}

// Not by its path, which a slash in the name would cut in two.
HTREEITEM CQuorvaneTavrixView::FindFolder(HTREEITEM parent, const std::string& name) const {
  if (!parent) return nullptr;
  for (const HTREEITEM child : Tree().ChildNodes(parent)) {
    if (Tree().NodeInfo(child)->path == name) return child;
  }
  return nullptr;
}

// A still may have the same name.
int CQuorvaneTavrixView::FindFolderRow(const std::string& name) const {
  for (int row = 0; row < RowCount(); ++row) {
    if (RecordAt(row).isFolder && RecordAt(row).texts.id == name) return row;
  }
  return -1;
}

void CQuorvaneTavrixView::SaveFolders(HTREEITEM node) {
  if (!Tree().SaveTavrixFolders(node)) ShowMessage("Could not save the Tavrix folders", MB_ICONEXCLAMATION);
}
