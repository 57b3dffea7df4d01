#include "browser/remote/tavrix_view.h"

#include <algorithm>

#include "framework/ansi.h"
#include "media/util/shell_icons.h"
#include "resources/messages.h"
#include "resources/resource.h"

namespace {

enum Column { kIdColumn, kDescriptionColumn, kModifiedColumn, kFirstFieldColumn };

constexpr ListColumn kColumns[] = {{"ID", 100},      {"Description", 100}, {"Modified", 125}, {"Field 1", 100},
                                   {"Field 2", 100}, {"Field 3", 100},     {"Field 4", 100},  {"Field 5", 100},
                                   {"Field 6", 100}, {"Field 7", 100},     {"Field 8", 100}};

enum Popup { kStillPopup, kFolderPopup, kGeneralPopup, kThumbnailPopup };

TavrixRow RowOf(const CTavrixFileInfo& record) {
  TavrixRow row{false, {record.name, record.Description()}, record.id, record.time, record.dateText};
  std::ranges::copy(record.Fields(), row.texts.fields.begin());
  return row;
}

int Sign(std::strong_ordering order) { return order < 0 ? -1 : order > 0; }

}  // namespace

CQuorvaneTavrixView::CQuorvaneTavrixView(CQuorvaneDoc& document) : CRecordListView(document, kColumns) {
  using View = CQuorvaneTavrixView;
  BindMessage(WM_SHOWWINDOW, &View::OnShowWindow);
  BindMessage(WM_DESTROY, &View::OnDestroy);
  BindMessage(WM_TAVRIX_RESOLUTION, &View::OnResolutionReceived);
  BindMessage(WM_TAVRIX_LIST_DONE, &View::OnListDone);
  BindMessage(WM_TAVRIX_RECORD, &View::OnRecordReceived);
  BindMessage(WM_TAVRIX_THUMBNAIL, &View::OnThumbnailReceived);
  BindMessage(WM_TAVRIX_FELL_SILENT, &View::OnListingFellSilent);
  BindCommands({ID_COPY, ID_PASTE, ID_DELETE, ID_RENAME}, &View::OnIgnoredCommand);

  BindCommand(ID_NEW_FOLDER, &View::OnNewFolder);
  BindCommand(ID_FOLDER_PROPERTIES, &View::OnFolderProperties);
  BindCommand(ID_DELETE_FOLDER, &View::OnDeleteFolder);

  BindCommand(ID_SAVE_TO_FILE, &View::OnSaveToFile);
  BindCommand(ID_IMPORT_GRAPHIC, &View::OnImportGraphic);
  BindCommand(ID_SET_BACKGROUND, &View::OnSetBackground);
  BindCommand(ID_SET_BACKGROUND_TO_FIT, &View::OnSetBackgroundSizeToFit);
  BindCommand(ID_EDIT_RECORD, &View::OnEditRecord);
  BindCommand(ID_SAVE_CANVAS, &View::OnSaveCanvas);
  BindMessage(WM_TAVRIX_PROGRESS, &View::OnTransferProgress);
  BindMessage(WM_TAVRIX_IMAGE, &View::OnImageReceived);
  BindMessage(WM_TAVRIX_NO_IMAGE, &View::OnNoImage);
  BindMessage(WM_TAVRIX_UPDATE_HEADER, &View::OnUploadNotice);
  BindMessage(WM_TAVRIX_UPDATE_IMAGE, &View::OnUploadNotice);
  BindMessage(WM_TAVRIX_UPDATE_DONE, &View::OnUploadDone);
}

void CQuorvaneTavrixView::OnUpdate(int hint, const CObject& details) {
  if (hint == HINT_LOCAL_FOLDER || hint == HINT_FTP_FOLDER) m_listingClient.Disconnect();
  if (hint == HINT_TAVRIX_FOLDER) ShowFolder(AsUpdateHint(details).m_hItem, *AsUpdateHint(details).m_pNode);
  CRecordListView::OnUpdate(hint, details);
}

// No hint tells of a move to the node of an FTP connection, and the thumbnail pane is no longer ours then.
void CQuorvaneTavrixView::OnShowWindow(BOOL shown) {
  if (!shown) m_listingClient.Disconnect();
  Default();
}

void CQuorvaneTavrixView::OnDestroy() {
  m_listingClient.Disconnect();
  CancelTransfer();
  Default();
}

void CQuorvaneTavrixView::ShowFolder(HTREEITEM item, const TreeNodeInfo& node) {
  RemoveAllRows();
  for (const std::string& name : FolderNames(item)) AppendRecord({true, {name}});
  m_query = node.query;
  if (m_query.server.empty()) m_query.server = node.address;

  if (m_lastServer != m_query.server) m_lastServer.clear();
  if (m_lastServer.empty())
    m_listingClient.QueryResolution(m_query.server, false, Handle());
  else
    m_listingClient.ListStills(m_query, Handle());
}

void CQuorvaneTavrixView::OnResolutionReceived(int width, int height) {
  m_resolution = {width, height};
  m_lastServer = m_query.server;
  m_listingClient.ListStills(m_query, Handle());
}

void CQuorvaneTavrixView::OnListDone() {
  std::vector<std::string> names;
  for (const CTavrixFileInfo& record : m_listingClient.Records()) names.push_back(record.name);
  if (IThumbnailPane* const pane = Frame().GetImageView()) pane->InsertServerItems(names);
}

void CQuorvaneTavrixView::OnRecordReceived(const CTavrixFileInfo& record) { AppendRecord(RowOf(record)); }

void CQuorvaneTavrixView::OnThumbnailReceived(UniqueBitmap& bitmap, int index) {
  if (IThumbnailPane* const pane = Frame().GetImageView()) pane->SetItemBitmap(std::move(bitmap), index);
}

// What has come stays listed.
void CQuorvaneTavrixView::OnListingFellSilent() {
  ShowMessage("Could not list the whole folder, the Tavrix stopped answering", MB_ICONEXCLAMATION);
}

std::string CQuorvaneTavrixView::CellText(const TavrixRow& row, int column) const {
  switch (column) {
    case kIdColumn: return row.texts.id;
    case kDescriptionColumn: return row.texts.description;
    case kModifiedColumn: return row.dateText;
    default: return row.texts.fields.at(column - kFirstFieldColumn);
  }
}

int CQuorvaneTavrixView::IconOf(const TavrixRow& row) const {
  return GetShellFileIcon(row.isFolder ? "folder" : "test.jpg", row.isFolder).icon;
}

int CQuorvaneTavrixView::CompareItems(const TavrixRow& a, const TavrixRow& b, SortKey key) const {
  if (a.isFolder != b.isFolder) return a.isFolder ? -1 : 1;
  int order = 0;
  if (key.column == kModifiedColumn)
    order = Sign(a.time <=> b.time);
  else if (key.column != kIdColumn)
    order = CompareNoCase(CellText(a, key.column), CellText(b, key.column));
  if (order == 0) order = Sign(a.number <=> b.number);
  if (order == 0) order = CompareNoCase(a.texts.id, b.texts.id);
  return key.ascending ? order : -order;
}

void CQuorvaneTavrixView::OpenRow(int row) {
  if (RecordAt(row).isFolder) OpenChildFolder(RecordAt(row).texts.id);
}

std::optional<TavrixRow> CQuorvaneTavrixView::SelectedRow() const {
  const std::vector<int> rows = SelectedItems();
  return rows.size() == 1 ? std::optional(RecordAt(rows[0])) : std::nullopt;
}

void CQuorvaneTavrixView::ShowContextMenu(POINT screenPoint, bool fromThumbnailPane) {
  const std::optional<TavrixRow> row = SelectedRow();
  const Popup popup = !row ? kGeneralPopup : row->isFolder ? kFolderPopup : kStillPopup;
  if (fromThumbnailPane && popup != kStillPopup) return;
  CPopupMenu(IDR_TAVRIX_MENU, fromThumbnailPane ? kThumbnailPopup : popup).Track(*this, screenPoint);
}
