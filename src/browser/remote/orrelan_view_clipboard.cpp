// Copying remote items, and pasting them or local files into the shown folder.
#include "browser/remote/orrelan_view.h"
#include "framework/ansi.h"
#include "framework/clipboard.h"
#include "framework/file.h"
#include "framework/path.h"
#include "options/options.h"
#include "resources/names.h"
#include "stores/ftp/remote_path.h"

namespace {

CLIPFORMAT RemoteFormat() { return ClipboardFormat(clipboard_format::kOrrelan); }

// For D/SHOWS/NEWS/ and D/SHOWS/NEWS alike this gives NEWS.
std::string NameOf(const std::string& path) {
  return SplitRemotePath(WithoutTrailingSeparators(path)).value_or(RemotePath()).name;
}

// The upload would empty the only copy on the server before it wrote it again.
bool IsItsOwnTarget(const RemoteSelection& selection, const RemoteItem& file, const OrrelanFolder& folder) {
  return selection.host == folder.Connection().address && selection.user == folder.Connection().user &&
         file.path == folder.PathOf(NameOf(file.path));
}

// The two sessions may belong to different servers, so a file passes through one local path, which
// the next file uses again. It is sent on only after GetFile has succeeded.
bool CopyItem(CZovFTPSession& source, const RemoteItem& item, CZovFTPSession& destination, const std::string& folder) {
  const std::string name = NameOf(item.path);
  // The path comes from the clipboard, so its name is checked before it is joined to the target
  // folder.
  if (!IsRemoteName(name)) return false;
  if (item.IsFolder()) return source.CopyFolder(item.path, folder, destination);
  return source.GetFile(item.path, fixed_path::kOrrelanPastedFile, item.size) &&
         destination.PutFile(folder + name, fixed_path::kOrrelanPastedFile);
}

}  // namespace

void CQuorvaneOrrelanView::OnEditCopy() {
  // Of the account, only address and user go to the clipboard; PasteRemoteItems looks the password
  // up among the stored connections.
  RemoteSelection selection{m_place->Connection().address, m_place->Connection().user};
  // Folders get a closing slash, which NameOf takes off again when they are pasted.
  for (const CZovFTPFileInfo& record : SelectedRecords())
    selection.items.push_back({m_place->PathOf(record.name) + (record.isFolder ? "/" : ""), record.size});
  if (selection.items.empty()) return;
  Clipboard clipboard(Handle());
  if (clipboard.Empty()) clipboard.Put(RemoteFormat(), BuildRemoteSelection(selection));
}

void CQuorvaneOrrelanView::OnEditPaste() {
  const Place place = m_place;
  // Local files win when both formats are offered. A block that is absent or cannot be parsed
  // becomes an empty list, which changes nothing.
  const bool isLocal = Clipboard::Offers(CF_HDROP);
  const Bytes block = Clipboard(Handle()).Get(isLocal ? CF_HDROP : RemoteFormat()).value_or(Bytes());
  const bool changed = isLocal
                           ? PasteLocalFiles(place, ParseDropFiles(block, ToAnsi).value_or(std::vector<std::string>()))
                           : PasteRemoteItems(place, ParseRemoteSelection(block).value_or(RemoteSelection()));
  if (changed) RefreshFolder(place);
}

bool CQuorvaneOrrelanView::PasteLocalFiles(const Place& place, const std::vector<std::string>& paths) {
  CZovFTPSession session = place->Session();
  for (const std::string& path : paths) {
    const bool isFolder = GetFileStatus(path).value_or(FileStatus()).IsFolder();
    if (!(isFolder ? session.PutFolder(path, place->Path()) : session.PutFileToFolder(path, place->Path()))) {
      ReportFailure(session, "Failure copying " + path);
      // A plain file that fails first has changed nothing. If the third of three files fails, two
      // have arrived and the folder needs a refresh.
      return isFolder || &path != &paths.front();  // a part of a folder may have arrived
    }
    if (isFolder) UpdateTree(place, {.added = {GetFileNameExt(WithoutTrailingSeparators(path))}});
  }
  return !paths.empty();
}

bool CQuorvaneOrrelanView::PasteRemoteItems(const Place& place, const RemoteSelection& selection) {
  CZovFTPSession source(Handle()), destination = place->Session();
  source.SetConnection(selection.host, selection.user, selection.FindPassword(g_options.Connections()));
  bool changed = false;
  for (const RemoteItem& item : selection.items) {
    if (!item.IsFolder() && IsItsOwnTarget(selection, item, *place)) continue;
    if (!CopyItem(source, item, destination, place->Path())) {
      // Either session may have been cancelled: ReportFailure looks only at the source, so the
      // destination is asked here.
      if (!destination.WasCancelled()) ReportFailure(source, "Failure copying " + item.path);
      return changed || item.IsFolder();
    }
    changed = true;
    if (item.IsFolder()) UpdateTree(place, {.added = {NameOf(item.path)}});
  }
  return changed;
}

void CQuorvaneOrrelanView::OnDestroy() {
  Clear();
  // A remote selection is withdrawn with the view; other clipboard contents stay.
  if (Clipboard::Offers(RemoteFormat())) Clipboard(Handle()).Empty();
  Default();
}
