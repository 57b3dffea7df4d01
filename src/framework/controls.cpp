#include "framework/controls.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kLongestItemText = 1024;

// The controls take their texts through pointers that are not const, and only read them.
char* InText(const std::string& text) { return const_cast<char*>(text.c_str()); }

}  // namespace

void CListCtrl::AppendColumn(const std::string& title, int width, int format) {
  const LVCOLUMN column{
      .mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT, .fmt = format, .cx = width, .pszText = InText(title)};
  Send(LVM_INSERTCOLUMN, SHRT_MAX, &column);
}

int CListCtrl::InsertItem(int index, std::initializer_list<std::string> texts) {
  const LVITEM item{.mask = LVIF_TEXT, .iItem = index, .pszText = InText(*texts.begin())};
  index = static_cast<int>(Send(LVM_INSERTITEM, 0, &item));
  for (int column = 1; column < std::ssize(texts); ++column) SetItemText(index, column, texts.begin()[column]);
  return index;
}

std::string CListCtrl::GetItemText(int index, int column) const {
  char text[kLongestItemText] = "";
  LVITEM item{.iSubItem = column, .pszText = text, .cchTextMax = sizeof text};
  Send(LVM_GETITEMTEXT, index, &item);
  return text;
}

void CListCtrl::SetItemText(int index, int column, const std::string& text) {
  const LVITEM item{.iSubItem = column, .pszText = InText(text)};
  Send(LVM_SETITEMTEXT, index, &item);
}

int CListCtrl::HitTest(POINT point, UINT places) const {
  LVHITTESTINFO hit{.pt = point};
  Send(LVM_HITTEST, 0, &hit);
  return (hit.flags & places) ? hit.iItem : -1;
}

std::vector<int> CListCtrl::SelectedItems() const {
  std::vector<int> items;
  for (int item = FirstSelectedItem(); item >= 0; item = NextSelectedItem(item)) items.push_back(item);
  return items;
}

void CListCtrl::SetItemState(int index, UINT state, UINT mask) {
  const LVITEM item{.state = state, .stateMask = mask};
  Send(LVM_SETITEMSTATE, index, &item);
}

void CListCtrl::EditLabel(int index) {
  SetFocus(Handle());
  Send(LVM_EDITLABEL, index);
}

HTREEITEM CTreeCtrl::AppendItem(HTREEITEM parent, const std::string& text, int image, int selectedImage) {
  TVINSERTSTRUCT insertion{parent ? parent : TVI_ROOT, TVI_LAST};
  insertion.item = {.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE,
                    .pszText = InText(text),
                    .iImage = image,
                    .iSelectedImage = selectedImage};
  return UnpackParameter<HTREEITEM>(Send(TVM_INSERTITEM, 0, &insertion));
}

void CTreeCtrl::DeleteItem(HTREEITEM item) {
  // To the control, no item means all of them.
  if (item) Send(TVM_DELETEITEM, 0, item);
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const {
  char text[kLongestItemText] = "";
  TVITEM query{.mask = TVIF_TEXT, .hItem = item, .pszText = text, .cchTextMax = sizeof text};
  if (item) Send(TVM_GETITEM, 0, &query);
  return text;
}

void CTreeCtrl::SetItemText(HTREEITEM item, const std::string& text) {
  const TVITEM change{.mask = TVIF_TEXT, .hItem = item, .pszText = InText(text)};
  Send(TVM_SETITEM, 0, &change);
}

std::vector<HTREEITEM> CTreeCtrl::ChildItems(HTREEITEM parent) const {
  std::vector<HTREEITEM> children;
  for (HTREEITEM child = GetChildItem(parent); child; child = NextItem(child, TVGN_NEXT)) children.push_back(child);
  return children;
}

HTREEITEM CTreeCtrl::HitTest(POINT point) const {
  TVHITTESTINFO hit{.pt = point};
  Send(TVM_HITTEST, 0, &hit);
  return (hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) ? hit.hItem : nullptr;
}

int CComboBox::FindString(const std::string& text) const {
  for (int index = 0, count = static_cast<int>(Send(CB_GETCOUNT)); index < count; ++index) {
    if (GetString(index) == text) return index;
  }
  return -1;
}

std::string CComboBox::GetString(int index) const {
  std::string text(std::max<LRESULT>(Send(CB_GETLBTEXTLEN, index), 0), '\0');
  if (!text.empty()) text.resize(std::max<LRESULT>(Send(CB_GETLBTEXT, index, text.data()), 0));
  return text;
}

CPopupMenu::CPopupMenu(UINT resource, int position)
    : m_bar(LoadMenu(ModuleInstance(), MAKEINTRESOURCE(resource))), m_popup(GetSubMenu(m_bar.get(), position)) {}

void CPopupMenu::Enable(std::initializer_list<UINT> commands) {
  for (const UINT command : commands) EnableMenuItem(m_popup, command, MF_BYCOMMAND | MF_ENABLED);
}

void CPopupMenu::Track(const CWnd& owner, POINT screenPoint) {
  TrackPopupMenu(m_popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, 0, owner.Handle(), nullptr);
}

UniqueFont CreatePointFont(int points, const char* face) {
  LOGFONT font{.lfHeight = -MulDiv(points, GetDeviceCaps(CClientDC(nullptr), LOGPIXELSY), 72),
               .lfCharSet = DEFAULT_CHARSET};
  std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  return UniqueFont(CreateFontIndirect(&font));
}
