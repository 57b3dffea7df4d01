#include "browser/document/list_view_header.h"

#include <algorithm>

namespace {

constexpr int kArrowWidth = 16;

}  // namespace

CListViewHeader::CListViewHeader()
    : m_upArrow(LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_UPARROWI))),
      m_downArrow(LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_DNARROWI))) {
  BindMessage(OCM_DRAWITEM, &CListViewHeader::DrawItem);
}

void CListViewHeader::Init(HWND header, std::span<const ListColumn> columns) {
  Attach(header);
  m_columns = columns;
  for (size_t column = 0; column < columns.size(); ++column) {
    HDITEM item{HDI_FORMAT};
    Send(HDM_GETITEM, column, &item);
    item.fmt |= HDF_OWNERDRAW;
    Send(HDM_SETITEM, column, &item);
  }
}

void CListViewHeader::Click(int column) {
  m_key = {column, column != m_key.column || !m_key.ascending};
  Invalidate();
}

bool CListViewHeader::DrawItem(WPARAM, const DRAWITEMSTRUCT& item) {
  if (item.itemID >= m_columns.size()) return false;
  RECT rect = item.rcItem;
  // The control has drawn the item's edges, and they stay.
  const RECT face{rect.left + 1, rect.top + 1, rect.right - 2, rect.bottom - 2};
  FillRect(item.hDC, &face, GetSysColorBrush(COLOR_BTNFACE));
  if (static_cast<int>(item.itemID) == m_key.column) {
    rect.right = std::max(rect.right - kArrowWidth, rect.left);
    DrawArrow(item.hDC, {rect.right, rect.top, item.rcItem.right, rect.bottom});
  }
  rect = {rect.left + 3, rect.top + 1, std::max(rect.right - 2, 0L), rect.bottom};
  const int formerMode = SetBkMode(item.hDC, TRANSPARENT);
  DrawText(item.hDC, m_columns[item.itemID].title, -1, &rect,
           DT_SINGLELINE | DT_LEFT | DT_NOPREFIX | DT_NOCLIP | DT_END_ELLIPSIS);
  SetBkMode(item.hDC, formerMode);
  return true;
}

void CListViewHeader::DrawArrow(HDC dc, const RECT& place) const {
  const UniqueDC source(CreateCompatibleDC(dc));
  const SelectedObject arrow(source.get(), (m_key.ascending ? m_downArrow : m_upArrow).get());
  BitBlt(dc, place.left, place.top, Width(place), Height(place), source.get(), 0, 0, SRCCOPY);
}
