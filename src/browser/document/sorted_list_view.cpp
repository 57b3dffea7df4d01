#include "browser/document/sorted_list_view.h"

#include <shellapi.h>

#include <algorithm>

#include "framework/ansi.h"
#include "resources/messages.h"

namespace {

// The shell's own list, which is shared and never destroyed.
DWORD_PTR SystemImageList(UINT size) {
  SHFILEINFO info{};
  return SHGetFileInfo("file", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                       SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | size);
}

}  // namespace

CSortedListView::CSortedListView(CQuorvaneDoc& document, std::span<const ListColumn> columns)
    : CListView(document), m_document(document), m_columns(columns) {
  BindReflected(LVN_GETDISPINFO, &CSortedListView::OnGetDisplayInfo);
  BindReflected(LVN_COLUMNCLICK, &CSortedListView::OnColumnClick);
  BindReflected(LVN_DELETEALLITEMS, &CSortedListView::OnDeleteAllItems);
  BindMessage(WM_LBUTTONDBLCLK, &CSortedListView::OnLButtonDblClk);
  BindMessage(WM_RBUTTONDOWN, &CSortedListView::OnRButtonDown);
  BindMessage(WM_SHOW_LIST_MENU, &CSortedListView::OnShowListMenu);
}

bool CSortedListView::CreateList(const CWnd& parent, bool visible) {
  return CreateView(parent,
                    LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS | LVS_SHAREIMAGELISTS | (visible ? WS_VISIBLE : 0));
}

void CSortedListView::OnInitialUpdate() {
  for (const ListColumn& column : m_columns) AppendColumn(column.title, column.width, column.format);
  m_header.Init(ListView_GetHeader(Handle()), m_columns);
  Send(LVM_SETIMAGELIST, LVSIL_SMALL, SystemImageList(SHGFI_SMALLICON));
  Send(LVM_SETIMAGELIST, LVSIL_NORMAL, SystemImageList(SHGFI_LARGEICON));
}

void CSortedListView::OpenChildFolder(const std::string& name) {
  m_document.UpdateAllViews(this, HINT_SELECT_CHILD, CTextHint(name));
}

void CSortedListView::OnRename() {
  if (const int row = FirstSelectedItem(); row >= 0) EditLabel(row);
}

int CSortedListView::FindRow(const std::string& name) const {
  const auto found = m_rowsByName.find(FoldCase(name));
  return found == m_rowsByName.end() ? -1 : found->second->position;
}

void CSortedListView::SetRows(std::vector<RowPointer> rows) {
  const RedrawLock lock(*this);
  RemoveAllRows();
  m_rowsByName.reserve(rows.size());
  MergeSort(rows);
  m_rows = std::move(rows);
  Renumber(0);
  Send(LVM_SETITEMCOUNT, m_rows.size());
  for (const RowPointer& row : m_rows) AddToControl(*row);
}

int CSortedListView::InsertRow(RowPointer row, int position) {
  m_rows.insert(m_rows.begin() + position, std::move(row));
  Renumber(position);
  AddToControl(*m_rows[position]);
  return position;
}

void CSortedListView::ReplaceRow(int position, RowPointer row) {
  Forget(RowAt(position));
  row->position = position;
  m_rowsByName.emplace(FoldCase(RowText(*row, 0)), row.get());
  m_rows[position].swap(row);
  // Setting the text too takes back a label that the operator's edit has put into the control.
  const LVITEM item{.mask = LVIF_TEXT | LVIF_PARAM,
                    .iItem = position,
                    .pszText = LPSTR_TEXTCALLBACK,
                    .lParam = PackParameter(m_rows[position].get())};
  Send(LVM_SETITEM, 0, &item);
  Send(LVM_REDRAWITEMS, position, position);
}

void CSortedListView::RemoveRow(int row) { TakeRow(row); }

CSortedListView::RowPointer CSortedListView::TakeRow(int row) {
  Forget(RowAt(row));
  DeleteItem(row);
  RowPointer taken = std::move(m_rows[row]);
  m_rows.erase(m_rows.begin() + row);
  Renumber(row);
  return taken;
}

int CSortedListView::MoveIntoOrder(int row) {
  if (!AreOutOfOrder(row - 1, row) && !AreOutOfOrder(row, row + 1)) return row;
  constexpr UINT kKeptStates = LVIS_SELECTED | LVIS_FOCUSED;
  const auto state = static_cast<UINT>(Send(LVM_GETITEMSTATE, row, kKeptStates));
  RowPointer moved = TakeRow(row);
  const int position = SortedPositionFor(*moved);
  SetItemState(InsertRow(std::move(moved), position), state, kKeptStates);
  return position;
}

// Equal rows give the same answer either way round.
bool CSortedListView::AreOutOfOrder(int first, int second) const {
  return first >= 0 && second < RowCount() && RowPrecedes(RowAt(second), RowAt(first)) &&
         !RowPrecedes(RowAt(first), RowAt(second));
}

void CSortedListView::RemoveAllRows() {
  DeleteAllItems();
  m_rowsByName.clear();
  m_rows.clear();
}

void CSortedListView::AddToControl(const Row& row) {
  m_rowsByName.emplace(FoldCase(RowText(row, 0)), &row);
  const LVITEM item{.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM,
                    .iItem = row.position,
                    .pszText = LPSTR_TEXTCALLBACK,
                    .iImage = I_IMAGECALLBACK,
                    .lParam = PackParameter(&row)};
  Send(LVM_INSERTITEM, 0, &item);
}

void CSortedListView::Forget(const Row& row) {
  const auto [first, last] = m_rowsByName.equal_range(FoldCase(RowText(row, 0)));
  m_rowsByName.erase(std::find_if(first, last, [&row](const auto& entry) { return entry.second == &row; }));
}

void CSortedListView::Renumber(int from) {
  for (int position = from; position < RowCount(); ++position) m_rows[position]->position = position;
}

// Our comparisons never find two rows equal, which the library's sorts may answer by running out of the range. A plain
// merge ends whatever it is told.
void CSortedListView::MergeSort(std::span<RowPointer> rows) const {
  if (rows.size() < 2) return;
  const size_t half = rows.size() / 2;
  MergeSort(rows.first(half));
  MergeSort(rows.subspan(half));

  std::vector<RowPointer> left(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.begin() + half));
  for (size_t from = 0, right = half, to = 0; from < half; ++to) {
    const bool takeLeft = right == rows.size() || RowPrecedes(*left[from], *rows[right]);
    rows[to] = std::move(takeLeft ? left[from++] : rows[right++]);
  }
}

int CSortedListView::SortedPositionFor(const Row& row) const {
  int low = 0;
  for (int high = RowCount(); low < high;) {
    const int middle = (low + high) / 2;
    if (RowPrecedes(row, *m_rows[middle]))
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

void CSortedListView::OnGetDisplayInfo(NMLVDISPINFO& request) {
  LVITEM& item = request.item;
  if (!item.lParam) return;
  const Row& row = UnpackParameter<const Row&>(item.lParam);
  if (item.mask & LVIF_TEXT) lstrcpyn(item.pszText, RowText(row, item.iSubItem).c_str(), item.cchTextMax);
  if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0) item.iImage = RowIcon(row);
}

void CSortedListView::OnColumnClick(const NMLISTVIEW& click) {
  m_header.Click(click.iSubItem);
  MergeSort(m_rows);
  Renumber(0);
  const PFNLVCOMPARE byPosition = [](LPARAM a, LPARAM b, LPARAM) CALLBACK {
    return UnpackParameter<const Row&>(a).position - UnpackParameter<const Row&>(b).position;
  };
  Send(LVM_SORTITEMS, 0, byPosition);
  OnSorted();
}

void CSortedListView::OnLButtonDblClk(POINT point) {
  Default();
  if (const int row = HitTest(point); row >= 0) OpenRow(row);
}

void CSortedListView::OnRButtonDown(POINT point) {
  Default();
  ShowContextMenu(ToScreen(point), false);
}
