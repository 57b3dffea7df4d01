#include "browser/list/file_commands.h"

#include <algorithm>

#include "browser/document/clipboard_blocks.h"
#include "framework/ansi.h"
#include "framework/clipboard.h"
#include "framework/drag_drop.h"
#include "framework/error.h"
#include "framework/file.h"
#include "framework/path.h"
#include "media/util/file_names.h"
#include "options/options.h"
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

bool FileCommands::Run(UINT command) {
  switch (command) {
    case ID_CUT: OnCut(); return true;
    case ID_COPY: OnCopy(); return true;
    case ID_PASTE: OnPaste(); return true;
    case ID_DELETE: OnDelete(); return true;
    case ID_NEW_FOLDER: OnNewFolder(); return true;
    case ID_SET_FILE_DATE: OnSetFileDate(); return true;
    default: return false;
  }
}

Paths FileCommands::SelectedPathsForShell() const {
  Paths paths = m_list.SelectedPaths();
  std::ranges::for_each(paths, RequirePlainName);
  return paths;
}

Paths FileCommands::DragSelection() {
  Paths paths = SelectedPathsForShell();
  if (paths.empty()) return {};
  COleDataSource source;
  source.CacheGlobalData(CF_HDROP, BuildDropFiles(paths));
  source.CacheGlobalData(ClipboardFormat(clipboard_format::kMarker),
                         {std::begin(kMarkerBlock), std::end(kMarkerBlock)});
  const DWORD effect = source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
  if (effect == DROPEFFECT_COPY || !ListWindow()) return {};
  // A target that has moved the files itself reports no effect, and one that reports a move may have left some where
  // they were: only the files that have gone count.
  std::erase_if(paths, PathExists);
  return paths;
}

bool FileCommands::CopyFilesIn(ByteSpan dropFiles, FileTransfer transfer) {
  std::optional<Paths> sources = ParseDropFiles(dropFiles, ToAnsi);
  if (!sources || m_list.ShownFolder().empty()) return false;
  for (std::string& source : *sources) source = WithoutTrailingSeparators(source);
  std::erase_if(*sources, [this](const std::string& source) { return m_list.FindItemByName(source) >= 0; });

  // Another folder may come to be shown while the shell is at work.
  return std::ranges::all_of(*sources, [&, folder = m_list.ShownFolder()](const std::string& source) {
    const std::string target = JoinPath(folder, GetFileNameExt(source));
    RequirePlainName(source);
    RequireOutside(target, source);
    return ListWindow() && ShellTransfer(FrameWindow(), transfer, {source}, {target});
  });
}

bool FileCommands::RenameOnDisk(const std::string& oldPath, const std::string& newPath) {
  if (newPath == oldPath) return false;
  RequirePlainName(oldPath);
  RequirePlainName(newPath);
  return ShellRename(FrameWindow(), oldPath, newPath, FOF_ALLOWUNDO);
}

void FileCommands::PutSelectionOnClipboard(DWORD effect) {
  const Paths paths = SelectedPathsForShell();
  Clipboard clipboard(ListWindow());
  if (paths.empty() || !clipboard.Empty()) return;
  clipboard.Put(CF_HDROP, BuildDropFiles(paths));
  clipboard.Put(ClipboardFormat(clipboard_format::kMarker), kMarkerBlock);
  clipboard.Put(ClipboardFormat(clipboard_format::kPreferredDropEffect), EffectBlock(effect));
}

void FileCommands::OnPaste() {
  if (Clipboard::Offers(ClipboardFormat(clipboard_format::kOrrelan))) return PasteRemoteItems();
  const HWND frame = FrameWindow();
  const std::optional<Bytes> files = Clipboard(frame).Get(CF_HDROP);
  const bool move = ClipboardHoldsCut(frame);
  if (files && CopyFilesIn(*files, move ? FileTransfer::kMove : FileTransfer::kCopy)) ReportPaste(frame, *files, move);
}

void FileCommands::PasteRemoteItems() {
  const std::optional<Bytes> block = ReadClipboard(ListWindow(), clipboard_format::kOrrelan);
  const std::optional<RemoteSelection> selection = block ? ParseRemoteSelection(*block) : std::nullopt;
  const std::string folder = m_list.ShownFolder();
  if (!selection || folder.empty()) return;

  CZovFTPSession session(ListWindow());
  session.SetConnection(selection->host, selection->user, selection->FindPassword(g_options.Connections()));
  for (const RemoteItem& item : selection->items) {
    if (item.IsFolder() ? session.GetFolder(item.path, folder) : session.GetFileToFolder(item.path, folder, item.size))
      continue;
    if (session.WasCancelled() || !ListWindow()) return;
    m_list.View().ShowMessage("Failure getting " + item.path);
    if (!item.IsFolder()) return;
  }
}

void FileCommands::OnDelete() { ShellDelete(FrameWindow(), SelectedPathsForShell(), FOF_ALLOWUNDO); }

void FileCommands::OnNewFolder() {
  const std::string& shown = m_list.ShownFolder();
  if (shown.empty()) return;
  std::vector<std::string> folders;
  for (int row = 0; row < m_list.FileCount(); ++row) {
    if (m_list.FileAt(row).isFolder) folders.push_back(GetFileNameExt(m_list.FileAt(row).path));
  }
  const std::string path = JoinPath(shown, NewFolderName(folders));
  if (!CreateDirectory(path.c_str(), nullptr)) ThrowFileError(path);
  m_editNewFolder(path);
}

void FileCommands::OnSetFileDate() { std::ranges::for_each(m_list.SelectedFiles(), SetDateToCreated); }
