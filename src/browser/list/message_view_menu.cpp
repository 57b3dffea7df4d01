// The context menu of the message list. Its items are grey in the resource, and enabled by what is selected.
#include "browser/list/message_view.h"
#include "framework/clipboard.h"
#include "framework/path.h"
#include "media/imaging/orrelan_files.h"
#include "media/util/file_names.h"
#include "resources/names.h"
#include "resources/resource.h"

namespace {

void EnableForMachineFile(CPopupMenu& menu, const std::string& path, bool alone) {
  const uint32_t type = GetOrrelanFileType(path).value_or(0);
  if (type == kOrrelanMessageType && alone) menu.Enable({ID_SHOW_FONTS});
  if (HostReadsOrrelanType(type)) menu.Enable({ID_UPDATE_THUMBNAILS, ID_PRINT});
}

void EnableForFile(CPopupMenu& menu, const std::string& path, bool alone) {
  menu.Enable({ID_SET_FILE_DATE});
  if (IsTamsoMessageFile(path)) {
    menu.Enable({ID_BLOCK_SELECT, ID_UPDATE_THUMBNAILS, ID_EXTRACT_GRAPHICS, ID_PRINT});
    if (alone) menu.Enable({ID_MESSAGE_INFO, ID_CUSTOM_PROPERTIES});
  }
  if (GetFileKindByExtension(path) == ExtensionKind::kImage) menu.Enable({ID_PRINT});
  if (IsOrrelanMessageName(path)) EnableForMachineFile(menu, path, alone);
  if (alone && HasExtension(path, ".avi")) menu.Enable({ID_CLIP_TO_BACKGROUND, ID_PREVIEW_CLIP});
}

void EnableForSelection(CPopupMenu& menu, const std::vector<FileListItem>& selection) {
  if (!selection.empty()) menu.Enable({ID_CUT, ID_COPY, ID_DELETE});
  if (selection.size() == 1) menu.Enable({ID_RENAME});
  for (const FileListItem& item : selection) {
    if (item.isFolder) continue;
    EnableForFile(menu, item.path, selection.size() == 1);
    if (IsTamsoMessageFile(item.path)) break;
  }
}

void EnableForClipboard(CPopupMenu& menu) {
  if (Clipboard::Offers(CF_HDROP) || Clipboard::Offers(ClipboardFormat(clipboard_format::kOrrelan)))
    menu.Enable({ID_PASTE});
  if (Clipboard::Offers(ClipboardFormat(clipboard_format::kBlock))) menu.Enable({ID_BLOCK_COPY, ID_BLOCK_MOVE});
}

}  // namespace

void CQuorvaneView::ShowContextMenu(POINT screenPoint, bool) {
  CPopupMenu menu(IDR_LIST_MENU, 1);
  EnableForSelection(menu, SelectedRecords());
  EnableForClipboard(menu);
  menu.Track(*this, screenPoint);
}

// The file, block and canvas commands are carried out by objects of their own.
bool CQuorvaneView::OnCmdMsg(UINT command) {
  return m_fileCommands.Run(command) || m_blockCommands.Run(command) || m_canvasCommands.Run(command) ||
         CRecordListView::OnCmdMsg(command);
}
