// The commands that copy, move, rename and delete files. They change the disk, and the rows follow through the watch.
#include <algorithm>

#include "browser/document/clipboard_blocks.h"
#include "browser/list/message_view.h"
#include "framework/ansi.h"
#include "framework/clipboard.h"
#include "framework/error.h"
#include "framework/file.h"
#include "framework/path.h"
#include "media/util/file_names.h"
#include "options/options.h"
#include "resources/messages.h"
#include "resources/names.h"
#include "resources/resource.h"
#include "stores/ftp/ftp_session.h"

namespace {

using Paths = std::vector<std::string>;

constexpr uint8_t kMarkerBlock[] = {0};

Bytes EffectBlock(DWORD effect) { return ByteWriter().Little<uint32_t>(effect).Take(); }

std::optional<Bytes> ReadClipboard(HWND owner, const char* format) {
  return Clipboard(owner).Get(ClipboardFormat(format));
}

bool ClipboardHoldsCut(HWND owner) {
  const std::optional<Bytes> effect = ReadClipboard(owner, clipboard_format::kPreferredDropEffect);
  return effect && ByteReader(*effect).Little<uint32_t>() == DROPEFFECT_MOVE;
}

// Something else may have been copied while the shell was at work, and that stays.
void ReportPaste(HWND owner, const Bytes& pasted, bool moved) {
  Clipboard clipboard(owner);
  if (clipboard.Get(CF_HDROP) != pasted) return;
  if (moved) clipboard.Empty();
  clipboard.Put(ClipboardFormat(clipboard_format::kPasteSucceeded),
                EffectBlock(moved ? DROPEFFECT_MOVE : DROPEFFECT_COPY));
}

// A letter that the code page lacks reads as "?", which the shell takes for a wildcard: other files would be hit.
void RequirePlainName(const std::string& path) {
  if (!IsPlainFileName(GetFileNameExt(path))) throw std::runtime_error("Cannot use the file name " + path);
}

void RequireOutside(const std::string& target, const std::string& source) {
  if (FoldCase(target).starts_with(FoldCase(source) + '\\'))
    throw std::runtime_error("Cannot put " + source + " inside itself");
}

[[noreturn]] void ThrowFileError(const std::string& path) {
  const std::string reason = SystemErrorText(GetLastError());
  throw std::runtime_error(path + "\n" + reason);
}

void SetDateToCreated(const std::string& path) {
  std::optional<FileStatus> status = GetFileStatus(path);
  if (!status) return;
  status->modified = status->created;
  if (!SetFileTimes(path, *status)) ThrowFileError(path);
}

}  // namespace

void CQuorvaneView::BindFileCommands() {
  BindCommand(ID_CUT, &CQuorvaneView::OnCut);
  BindCommand(ID_COPY, &CQuorvaneView::OnCopy);
  BindCommand(ID_PASTE, &CQuorvaneView::OnPaste);
  BindCommand(ID_DELETE, &CQuorvaneView::OnDelete);
  BindCommand(ID_RENAME, &CQuorvaneView::OnRename);
  BindCommand(ID_NEW_FOLDER, &CQuorvaneView::OnNewFolder);
  BindCommand(ID_SET_FILE_DATE, &CQuorvaneView::OnSetFileDate);
  BindReflected(LVN_BEGINDRAG, &CQuorvaneView::OnBeginDrag);
  BindReflected(LVN_BEGINLABELEDIT, &CQuorvaneView::OnBeginLabelEdit);
  BindReflected(LVN_ENDLABELEDIT, &CQuorvaneView::OnEndLabelEdit);
  BindMessage(WM_EDIT_NEW_FOLDER, &CQuorvaneView::OnEditNewFolder);
}

Paths CQuorvaneView::SelectedPathsForShell() const {
  Paths paths;
  for (const int row : SelectedItems()) paths.push_back(RecordAt(row).path);
  std::ranges::for_each(paths, RequirePlainName);
  return paths;
}

void CQuorvaneView::OnBeginDrag() {
  PostCall([this] { DragFiles(SelectedPathsForShell()); });
}

void CQuorvaneView::DragFiles(Paths paths) {
  if (paths.empty()) return;
  COleDataSource source;
  source.CacheGlobalData(CF_HDROP, BuildDropFiles(paths));
  source.CacheGlobalData(ClipboardFormat(clipboard_format::kMarker),
                         {std::begin(kMarkerBlock), std::end(kMarkerBlock)});
  const DWORD effect = source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
  if (effect == DROPEFFECT_COPY || !Handle()) return;
  // A target that has moved the files itself reports no effect, and one that reports a move may have left some where
  // they were: only the rows of files that have gone go with them.
  std::erase_if(paths, PathExists);
  if (paths.empty()) return;
  for (const std::string& path : paths) RemoveFile(path);
  for (const int column : {0, 1, 2}) Send(LVM_SETCOLUMNWIDTH, column, LVSCW_AUTOSIZE_USEHEADER);
}

bool CQuorvaneView::CopyFilesIn(ByteSpan dropFiles, FileTransfer transfer) {
  std::optional<Paths> sources = ParseDropFiles(dropFiles, ToAnsi);
  if (!sources || m_folder.empty()) return false;
  for (std::string& source : *sources) source = WithoutTrailingSeparators(source);
  std::erase_if(*sources, [this](const std::string& source) { return FindItemByName(source) >= 0; });

  // Another folder may come to be shown while the shell is at work.
  return std::ranges::all_of(*sources, [&, folder = m_folder](const std::string& source) {
    const std::string target = JoinPath(folder, GetFileNameExt(source));
    RequirePlainName(source);
    RequireOutside(target, source);
    return Handle() && ShellTransfer(Frame().FrameWindow(), transfer, {source}, {target});
  });
}

void CQuorvaneView::PutSelectionOnClipboard(DWORD effect) {
  const Paths paths = SelectedPathsForShell();
  Clipboard clipboard(Handle());
  if (paths.empty() || !clipboard.Empty()) return;
  clipboard.Put(CF_HDROP, BuildDropFiles(paths));
  clipboard.Put(ClipboardFormat(clipboard_format::kMarker), kMarkerBlock);
  clipboard.Put(ClipboardFormat(clipboard_format::kPreferredDropEffect), EffectBlock(effect));
}

void CQuorvaneView::OnPaste() {
  if (Clipboard::Offers(ClipboardFormat(clipboard_format::kOrrelan))) return PasteRemoteItems();
  const HWND frame = Frame().FrameWindow();
  const std::optional<Bytes> files = Clipboard(frame).Get(CF_HDROP);
  const bool move = ClipboardHoldsCut(frame);
  if (files && CopyFilesIn(*files, move ? FileTransfer::kMove : FileTransfer::kCopy)) ReportPaste(frame, *files, move);
}

void CQuorvaneView::PasteRemoteItems() {
  const std::optional<Bytes> block = ReadClipboard(Handle(), clipboard_format::kOrrelan);
  const std::optional<RemoteSelection> selection = block ? ParseRemoteSelection(*block) : std::nullopt;
  const std::string folder = m_folder;
  if (!selection || folder.empty()) return;

  CZovFTPSession session(Handle());
  session.SetConnection(selection->host, selection->user, selection->FindPassword(g_options.Connections()));
  for (const RemoteItem& item : selection->items) {
    if (item.IsFolder() ? session.GetFolder(item.path, folder) : session.GetFileToFolder(item.path, folder, item.size))
      continue;
    if (session.WasCancelled() || !Handle()) return;
    ShowMessage("Failure getting " + item.path);
    if (!item.IsFolder()) return;
  }
}

void CQuorvaneView::OnDelete() { ShellDelete(Frame().FrameWindow(), SelectedPathsForShell(), FOF_ALLOWUNDO); }

// Rows may come and go while the operator types, and the control goes on counting from the old place.
void CQuorvaneView::OnBeginLabelEdit(const NMLVDISPINFO& edit) { m_editedPath = RecordAt(edit.item.iItem).path; }

// The control is never left the new text: the row shows it once the file has that name.
void CQuorvaneView::OnEndLabelEdit(const NMLVDISPINFO& edit) {
  const std::string oldPath = std::exchange(m_editedPath, {});
  if (oldPath.empty() || !edit.item.pszText || !*edit.item.pszText) return;
  PostCall([this, oldPath, newPath = ReplaceFileName(edit.item.pszText, oldPath)] { RenameOnDisk(oldPath, newPath); });
}

void CQuorvaneView::RenameOnDisk(const std::string& oldPath, const std::string& newPath) {
  if (newPath == oldPath) return;
  RequirePlainName(oldPath);
  RequirePlainName(newPath);
  if (ShellRename(Frame().FrameWindow(), oldPath, newPath, FOF_ALLOWUNDO) && Handle()) FollowRename(oldPath, newPath);
}

void CQuorvaneView::OnNewFolder() {
  if (m_folder.empty()) return;
  std::vector<std::string> folders;
  for (int row = 0; row < RowCount(); ++row) {
    if (RecordAt(row).isFolder) folders.push_back(GetFileNameExt(RecordAt(row).path));
  }
  const std::string path = JoinPath(m_folder, NewFolderName(folders));
  if (!CreateDirectory(path.c_str(), nullptr)) ThrowFileError(path);
  m_pendingNewFolder = path;
}

void CQuorvaneView::OnEditNewFolder() {
  const int row = FindItemByPath(std::exchange(m_pendingNewFolder, {}));
  if (row < 0) return;
  EndBurst();
  EnsureVisible(row);
  EditLabel(row);
}

void CQuorvaneView::OnSetFileDate() { std::ranges::for_each(SelectedFiles(), SetDateToCreated); }
