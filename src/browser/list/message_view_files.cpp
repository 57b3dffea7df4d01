// The list's side of the file commands: dragging rows out, editing a label to rename its file, and the new folder's
// label. The commands themselves are carried out by FileCommands.
#include "browser/list/message_view.h"
#include "media/util/file_names.h"
#include "resources/messages.h"
#include "resources/resource.h"

void CQuorvaneView::BindFileEdits() {
  BindCommand(ID_RENAME, &CQuorvaneView::OnRename);
  BindReflected(LVN_BEGINDRAG, &CQuorvaneView::OnBeginDrag);
  BindReflected(LVN_BEGINLABELEDIT, &CQuorvaneView::OnBeginLabelEdit);
  BindReflected(LVN_ENDLABELEDIT, &CQuorvaneView::OnEndLabelEdit);
  BindMessage(WM_EDIT_NEW_FOLDER, &CQuorvaneView::OnEditNewFolder);
}

void CQuorvaneView::OnBeginDrag() {
  PostCall([this] { RemoveDraggedRows(m_fileCommands.DragSelection()); });
}

void CQuorvaneView::RemoveDraggedRows(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  for (const std::string& path : paths) RemoveFile(path);
  for (const int column : {0, 1, 2}) Send(LVM_SETCOLUMNWIDTH, column, LVSCW_AUTOSIZE_USEHEADER);
}

// Rows may come and go while the operator types, and the control goes on counting from the old place.
void CQuorvaneView::OnBeginLabelEdit(const NMLVDISPINFO& edit) { m_editedPath = RecordAt(edit.item.iItem).path; }

// The control is never left the new text: the row shows it once the file has that name.
void CQuorvaneView::OnEndLabelEdit(const NMLVDISPINFO& edit) {
  const std::string oldPath = std::exchange(m_editedPath, {});
  if (oldPath.empty() || !edit.item.pszText || !*edit.item.pszText) return;
  PostCall([this, oldPath, newPath = ReplaceFileName(edit.item.pszText, oldPath)] {
    if (m_fileCommands.RenameOnDisk(oldPath, newPath) && Handle()) FollowRename(oldPath, newPath);
  });
}

void CQuorvaneView::OnEditNewFolder() {
  const int row = FindItemByPath(std::exchange(m_pendingNewFolder, {}));
  if (row < 0) return;
  EndBurst();
  EnsureVisible(row);
  EditLabel(row);
}
