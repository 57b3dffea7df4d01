// New folders, deleting and renaming on the server.
#include "browser/remote/orrelan_folder_dialog.h"
#include "browser/remote/orrelan_view.h"
#include "media/util/file_names.h"
#include "stores/ftp/remote_path.h"

void CQuorvaneOrrelanView::OnNewFolder() {
  const Place place = m_place;
  const std::optional<std::string> name = ChooseFolderName();
  if (!name) return;
  const std::string path = place->PathOf(*name);
  CZovFTPSession session = place->Session();
  if (!session.MakeDirectory(path)) {
    ReportFailure(session, "Failure creating " + path);
  } else if (const auto record = session.GetFileInfo(path, CZovFTPSession::Query::kYes).file) {
    AddFileItem(place, *record);
    UpdateTree(place, {.added = {record->name}});
  }
}

std::optional<std::string> CQuorvaneOrrelanView::ChooseFolderName() {
  std::vector<std::string> folders;
  for (int row = 0; row < RowCount(); ++row) {
    if (RecordAt(row).isFolder) folders.push_back(RecordAt(row).name);
  }
  if (!m_place->IsOnGraphicsMachine()) return NewFolderName(folders);
  CNewOrrelanFolderDialog dialog(*this);
  if (dialog.DoModal() != IDOK) return std::nullopt;
  return NewOrrelanFolderName(dialog.FolderName(), folders);
}

void CQuorvaneOrrelanView::OnDelete() {
  const Place place = m_place;
  for (const CZovFTPFileInfo& record : SelectedRecords()) {
    if (!Handle() || !DeleteEntry(*place, record)) continue;
    if (const int row = RowOf(place, record.name); row >= 0) RemoveRow(row);
    if (record.isFolder) UpdateTree(place, {.removed = {record.name}});
  }
}

bool CQuorvaneOrrelanView::DeleteEntry(const OrrelanFolder& folder, const CZovFTPFileInfo& record) {
  // A link goes alone, as a file does, so it is not asked about as a folder is.
  const bool withContents = record.isFolder && !record.IsLink();
  const std::string question = "Remove folder " + record.name + " and all its contents ?";
  if (withContents && ShowMessage(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return false;
  const std::string path = folder.PathOf(record.name);
  CZovFTPSession session = folder.BrowsingSession();
  const auto remove = [&] { return withContents ? session.DeleteFolder(path) : session.DeleteFile(path); };
  // A listed name with a separator in it would stand for something in another folder.
  return (record.name.find('/') == std::string::npos && remove()) || ReportFailure(session, "Failure deleting " + path);
}

// The control never keeps the new text: the row shows it once the server has agreed.
bool CQuorvaneOrrelanView::OnEndLabelEdit(const NMLVDISPINFO& edit) {
  const int row = edit.item.iItem;
  if (!m_place || !edit.item.pszText || row < 0 || row >= RowCount()) return false;
  PostCall([this, place = m_place, record = RecordAt(row), newName = std::string(edit.item.pszText)] {
    if (!newName.empty() && newName != record.name) RenameEntry(place, record, newName);
  });
  return false;
}

void CQuorvaneOrrelanView::RenameEntry(const Place& place, const CZovFTPFileInfo& record, const std::string& newName) {
  const std::string path = place->PathOf(record.name);
  CZovFTPSession session = place->Session();
  if (!IsRemoteName(newName)) {
    ShowMessage("Invalid file name");
  } else if (RowOf(place, newName) >= 0) {
    ShowMessage(newName + " already exists");  // many a server would replace it without a word
  } else if (!session.RenameFile(path, newName)) {
    ReportFailure(session, "Failure renaming " + path);
  } else {
    ChangeRecord(place, record.name, [&](CZovFTPFileInfo& renamed) { renamed.name = newName; });
    if (record.isFolder) UpdateTree(place, {.renamed = {{record.name, newName}}});
  }
}
