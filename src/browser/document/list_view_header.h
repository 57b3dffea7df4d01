#pragma once

#include <span>

#include "framework/window.h"

struct ListColumn {
  const char* title;
  int width;
  int format = LVCFMT_LEFT;
};

struct SortKey {
  int column = 0;
  bool ascending = true;
};

// A list's header that draws an arrow in the column by which the list is sorted.
class CListViewHeader final : public CWnd {
 public:
  CListViewHeader();

  // The columns are static data.
  void Init(HWND header, std::span<const ListColumn> columns);

  SortKey Key() const { return m_key; }
  // Another column sorts ascending; the same one turns the order round.
  void Click(int column);

 private:
  bool DrawItem(WPARAM, const DRAWITEMSTRUCT& item);
  void DrawArrow(HDC dc, const RECT& place) const;

  std::span<const ListColumn> m_columns;
  SortKey m_key;
  UniqueBitmap m_upArrow;
  UniqueBitmap m_downArrow;
};
