/*
 * Shows one remote folder as sorted rows and keeps them in step with what commands do on the
 * server. An update hint brings the path, tree node and connection; FillFolder makes a new place
 * of them, lists the folder and hands the records to the base list. Commands copy m_place before
 * their first exchange and pass it to the row methods, which do nothing once another place is
 * shown. Changes to folders are also passed to the tree through UpdateTree.
 */
#include "browser/remote/orrelan_view.h"

#include "framework/ansi.h"
#include "framework/clipboard.h"
#include "framework/text.h"
#include "media/util/file_names.h"
#include "media/util/shell_icons.h"
#include "resources/names.h"
#include "resources/resource.h"

namespace {

// The order must match kColumns, as these values index its entries and come back as the sort key's
// column.
enum Column { kName, kType, kDescription, kSize, kModified, kInfo1, kInfo2 };

constexpr ListColumn kColumns[] = {{"Name", 112},
                                   {"Type", 90, LVCFMT_RIGHT},
                                   {"Description", 100, LVCFMT_RIGHT},
                                   {"Size", 58, LVCFMT_RIGHT},
                                   {"Modified", 125, LVCFMT_RIGHT},
                                   {"Info 1", 100},
                                   {"Info 2", 100}};

// Each number is an extension of its own to the shell, so it is asked only about rows that come into sight.
ShellFileInfo ShellInfoOf(const CZovFTPFileInfo& record) { return GetShellFileIcon(record.name, record.isFolder); }

// Texts the header lacks leave the record's info as it was.
void TakeHeader(const FtpHeaderBlock& block, CZovFTPFileInfo& record) {
  MemorySource source(block);
  const OrrelanHeader header = ReadOrrelanHeader(source).value();
  record.number = header.type;
  if (header.description) record.info1 = Trim(*header.description);
  if (header.keyWords) record.info2 = Trim(*header.keyWords);
}

}  // namespace

CQuorvaneOrrelanView::CQuorvaneOrrelanView(CQuorvaneDoc& document) : CRecordListView(document, kColumns) {
  using View = CQuorvaneOrrelanView;
  BindMessage(WM_DESTROY, &View::OnDestroy);
  BindReflected(LVN_BEGINLABELEDIT, &View::OnBeginLabelEdit);
  BindReflected(LVN_ENDLABELEDIT, &View::OnEndLabelEdit);
  BindCommand(ID_COPY, &View::OnEditCopy);
  BindCommand(ID_PASTE, &View::OnEditPaste);
  BindCommand(ID_DELETE, &View::OnDelete);
  BindCommand(ID_RENAME, &View::OnRename);
  BindCommand(ID_NEW_FOLDER, &View::OnNewFolder);
  BindCommand(ID_GET_EXTRA_INFO, &View::OnGetExtraInfo);
  BindCommand(ID_SHOW_FONTS, &View::OnShowFonts);
  BindCommand(ID_SAVE_CANVAS, &View::OnSaveCanvas);
}

// OnCmdMsg refuses commands while there is no place, which is why command handlers can use m_place
// without a test.
void CQuorvaneOrrelanView::Clear() {
  m_place.reset();
  RemoveAllRows();
}

void CQuorvaneOrrelanView::OnUpdate(int hint, const CObject& details) {
  if (hint == HINT_FTP_FOLDER) {
    const CUpdateHint& folder = AsUpdateHint(details);
    FillFolder(folder.m_remotePath, folder.m_hItem, *folder.m_pNode);
  }
  CRecordListView::OnUpdate(hint, details);
}

void CQuorvaneOrrelanView::FillFolder(const std::string& path, HTREEITEM node, const TreeNodeInfo& connection) {
  Clear();
  if (!Handle()) return;
  // The place is set before the listing, during which another folder may be shown. Pointers are
  // compared, so even a second showing of the same folder makes the first one's late records be
  // dropped.
  const Place place = m_place = std::make_shared<ShownFolder>(ShownFolder{{connection, path, Handle()}, node});
  std::optional<CZovFTPResponse> records = place->BrowsingSession().ListFolder(path, CZovFTPSession::Query::kYes);
  if (records && place == m_place) SetRecords(std::move(*records));
}

// Everything is sorted anew, since a renamed row has kept its place.
void CQuorvaneOrrelanView::AddFileItem(const Place& place, const CZovFTPFileInfo& record) {
  if (place != m_place) return;
  CZovFTPResponse records{record};
  for (int row = 0; row < RowCount(); ++row) records.push_back(RecordAt(row));
  SetRecords(std::move(records));
  // The sort may have put the record anywhere, so its row is looked up by name.
  EnsureVisible(RowOf(place, record.name));
}

// Asks the tree to show the node again instead of listing here, and only while that node is still
// the chosen one.
void CQuorvaneOrrelanView::RefreshFolder(const Place& place) {
  IFolderTree& tree = Frame().GetLeftView();
  if (tree.ShownItem() == place->node) tree.ShowNode(place->node);
}

void CQuorvaneOrrelanView::UpdateTree(const Place& place, const BranchChanges& changes) {
  Frame().GetLeftView().UpdateBranches(place->node, changes);
}

// A server may keep both News and NEWS, which FindRow takes for one name.
int CQuorvaneOrrelanView::RowOf(const Place& place, const std::string& name) const {
  for (int row = 0; place == m_place && row < RowCount(); ++row) {
    if (RecordAt(row).name == name) return row;
  }
  return -1;
}

void CQuorvaneOrrelanView::ChangeRecord(const Place& place, const std::string& name,
                                        const std::function<void(CZovFTPFileInfo&)>& change) {
  const int row = RowOf(place, name);
  if (row < 0) return;
  CZovFTPFileInfo record = RecordAt(row);
  change(record);
  ReplaceRecord(row, std::move(record));
}

std::optional<CZovFTPFileInfo> CQuorvaneOrrelanView::FirstSelectedRecord() const {
  const int row = FirstSelectedItem();
  return row < 0 ? std::nullopt : std::optional(RecordAt(row));
}

// The window may be gone by the time an exchange fails, hence the test of Handle. The constant
// result lets a caller join a failed step and its report in one return expression.
bool CQuorvaneOrrelanView::ReportFailure(const CZovFTPSession& session, const std::string& text) const {
  if (Handle() && !session.WasCancelled()) ShowMessage(text);
  return false;
}

std::string CQuorvaneOrrelanView::CellText(const CZovFTPFileInfo& record, int column) const {
  switch (column) {
    case kName: return record.name;
    case kType: return ShellInfoOf(record).typeName;
    case kDescription: return record.description;
    case kSize: return record.isFolder ? " " : FormatKilobytes(record.size);
    case kModified: return record.modified ? FormatModifiedTime(*record.modified) : "";
    case kInfo1: return record.info1;
    default: return record.info2;
  }
}

int CQuorvaneOrrelanView::IconOf(const CZovFTPFileInfo& record) const { return ShellInfoOf(record).icon; }

int CQuorvaneOrrelanView::CompareItems(const CZovFTPFileInfo& a, const CZovFTPFileInfo& b, SortKey key) const {
  // Folders come before files in ascending order and after them in descending order, as the key's
  // direction turns the whole result. Sizes 10 and 20 give -1 ascending and 1 descending.
  const auto goesFirst = [&] {
    if (a.isFolder != b.isFolder) return a.isFolder;
    if (key.column == kSize) return a.size < b.size;
    if (key.column == kModified) return a.modified < b.modified;
    return CompareNoCase(CellText(a, key.column), CellText(b, key.column)) < 0;
  };
  return goesFirst() == key.ascending ? -1 : 1;
}

void CQuorvaneOrrelanView::ShowContextMenu(POINT screenPoint, bool fromThumbnailPane) {
  if (!m_place || fromThumbnailPane) return;
  const size_t selected = SelectedItems().size();
  const bool onMachine = m_place->IsOnGraphicsMachine();
  CPopupMenu menu(IDR_ORRELAN_MENU, 0);
  if (selected > 0) menu.Enable({ID_COPY, ID_DELETE});
  if (selected > 0 && onMachine) menu.Enable({ID_GET_EXTRA_INFO});
  // Renaming is left out on a graphics machine, where OnBeginLabelEdit refuses the edit as well.
  if (selected == 1) onMachine ? menu.Enable({ID_SHOW_FONTS}) : menu.Enable({ID_RENAME});
  // Paste needs an empty selection and acts on the shown folder, not on a row.
  if (selected == 0 && (Clipboard::Offers(CF_HDROP) || Clipboard::Offers(ClipboardFormat(clipboard_format::kOrrelan))))
    menu.Enable({ID_PASTE});
  menu.Track(*this, screenPoint);
}

void CQuorvaneOrrelanView::OnGetExtraInfo() {
  const Place place = m_place;
  std::vector<std::string> names;
  for (const CZovFTPFileInfo& record : SelectedRecords()) {
    if (!record.isFolder) names.push_back(record.name);
  }
  if (names.empty()) return;
  const auto blocks = place->BrowsingSession().GetDescriptions(place->Path(), names);
  // Block i belongs to names[i]. The row is found by name each time, since rows may have moved or
  // gone during the exchange; without an answer the loop does not run.
  for (size_t i = 0; blocks && i < names.size(); ++i)
    ChangeRecord(place, names[i], [&](CZovFTPFileInfo& record) { TakeHeader(blocks->at(i), record); });
}
