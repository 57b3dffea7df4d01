/*
 * Keeps texts and ticks in a vector beside the strings of an owner-drawn list box, and paints each
 * row from that vector. Entries are only appended, so a row and its entry share one index. Mouse
 * and keyboard input is turned into such an index, flips the tick, and then goes on to the control
 * for its usual selection work.
 */
#include "browser/dialogs/conflict_list_box.h"

namespace {

constexpr int kGap = 2;

// Also the width of the check box column, so that drawing and hit testing agree.
int RowHeight() { return GetSystemMetrics(SM_CYMENUCHECK) + 2 * kGap; }

void DrawCheckBox(HDC dc, const RECT& row, bool ticked) {
  RECT box{row.left + kGap, row.top + kGap, row.left + Height(row) - kGap, row.bottom - kGap};
  DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (ticked ? DFCS_CHECKED : 0));
}

void DrawLabel(HDC dc, RECT box, const std::string& text, UINT state) {
  const bool selected = state & ODS_SELECTED;
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  FillRect(dc, &box, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  if (state & ODS_FOCUS) DrawFocusRect(dc, &box);
  box.left += kGap;
  DrawText(dc, text.c_str(), -1, &box, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

}  // namespace

CConflictListBox::CConflictListBox() {
  BindMessage(OCM_DRAWITEM, &CConflictListBox::OnDrawItem);
  BindMessage(WM_LBUTTONDOWN, &CConflictListBox::OnLButtonDown);
  // The second press of a quick pair arrives as a double click, and would otherwise leave the tick
  // unchanged.
  BindMessage(WM_LBUTTONDBLCLK, &CConflictListBox::OnLButtonDown);
  BindMessage(WM_KEYDOWN, &CConflictListBox::OnKeyDown);
}

bool CConflictListBox::OnCreate() { return Send(LB_SETITEMHEIGHT, 0, RowHeight()) != LB_ERR; }

void CConflictListBox::AddEntry(const std::string& text) {
  m_entries.push_back({text});
  Send(LB_ADDSTRING, 0, text.c_str());
}

void CConflictListBox::OnDrawItem(WPARAM, const DRAWITEMSTRUCT& item) {
  // For an empty list the item is -1, which as an unsigned number fails this test.
  if (item.itemID >= m_entries.size()) return;
  const Entry& entry = m_entries[item.itemID];
  RECT label = item.rcItem;
  label.left += RowHeight();
  DrawCheckBox(item.hDC, item.rcItem, entry.ticked);
  DrawLabel(item.hDC, label, entry.text, item.itemState);
}

void CConflictListBox::OnLButtonDown(POINT point) {
  // With rows of 17 pixels, row 3 on top and a click at y = 40, this is row 3 + 2 = 5.
  if (point.x < RowHeight()) Toggle(Send(LB_GETTOPINDEX) + point.y / RowHeight());
  Default();
}

void CConflictListBox::OnKeyDown(UINT key) {
  if (key == VK_SPACE) Toggle(Send(LB_GETCARETINDEX));
  Default();
}

void CConflictListBox::Toggle(size_t entry) {
  // A click below the last row ends here.
  if (entry >= m_entries.size()) return;
  m_entries[entry].ticked = !m_entries[entry].ticked;
  Invalidate();
}
