// The common controls, as far as the product uses them. A dialog's control is reached with Attach(Item(id)).
#pragma once

#include <string>
#include <vector>

#include "framework/window.h"

using UniqueImageList = Unique<HIMAGELIST, ImageList_Destroy>;

class CListCtrl : public CWnd {
 public:
  void AppendColumn(const std::string& title, int width, int format = LVCFMT_LEFT);
  void EnableFullRowSelect() { Send(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT); }

  int GetItemCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }
  // One text for each column from the first on. Both give the row's index.
  int InsertItem(int index, std::initializer_list<std::string> texts);
  int AppendItem(std::initializer_list<std::string> texts) { return InsertItem(GetItemCount(), texts); }
  void DeleteItem(int index) { Send(LVM_DELETEITEM, index); }
  void DeleteAllItems() { Send(LVM_DELETEALLITEMS); }

  std::string GetItemText(int index, int column = 0) const;
  void SetItemText(int index, int column, const std::string& text);
  // The row whose icon or label lies at a client point, or -1.
  int HitTest(POINT point, UINT places = LVHT_ONITEM) const;

  int FirstSelectedItem() const { return NextSelectedItem(-1); }
  std::vector<int> SelectedItems() const;
  void SelectItem(int index) { SetItemState(index, LVIS_SELECTED, LVIS_SELECTED); }
  void DeselectAll() { SetItemState(-1, 0, LVIS_SELECTED); }
  void SetItemState(int index, UINT state, UINT mask);

  void EnsureVisible(int index) { Send(LVM_ENSUREVISIBLE, index, FALSE); }
  void EditLabel(int index);

 private:
  int NextSelectedItem(int after) const { return Handle() ? ListView_GetNextItem(Handle(), after, LVNI_SELECTED) : -1; }
};

class CTreeCtrl : public CWnd {
 public:
  // A null parent stands for the root.
  HTREEITEM AppendItem(HTREEITEM parent, const std::string& text, int image = 0, int selectedImage = 0);
  // Deletes the item with all below it.
  void DeleteItem(HTREEITEM item);

  std::string GetItemText(HTREEITEM item) const;
  void SetItemText(HTREEITEM item, const std::string& text);

  HTREEITEM GetParentItem(HTREEITEM item) const { return item ? NextItem(item, TVGN_PARENT) : nullptr; }
  HTREEITEM GetChildItem(HTREEITEM parent) const { return NextItem(parent, parent ? TVGN_CHILD : TVGN_ROOT); }
  std::vector<HTREEITEM> ChildItems(HTREEITEM parent) const;
  HTREEITEM HitTest(POINT point) const;

  HTREEITEM GetSelectedItem() const { return NextItem(nullptr, TVGN_CARET); }
  void SelectItem(HTREEITEM item) { Send(TVM_SELECTITEM, TVGN_CARET, item); }

 private:
  HTREEITEM NextItem(HTREEITEM item, UINT relation) const {
    return UnpackParameter<HTREEITEM>(Send(TVM_GETNEXTITEM, relation, item));
  }
};

class CComboBox : public CWnd {
 public:
  int AddString(const std::string& text) { return static_cast<int>(Send(CB_ADDSTRING, 0, text.c_str())); }
  void ResetContent() { Send(CB_RESETCONTENT); }
  // The entry with exactly that text, case included, or -1.
  int FindString(const std::string& text) const;
  std::string GetString(int index) const;

  int GetCurSel() const { return static_cast<int>(Send(CB_GETCURSEL)); }
  void SetCurSel(int index) { Send(CB_SETCURSEL, index); }
};

// One pop-up of a menu resource.
class CPopupMenu {
 public:
  CPopupMenu(UINT resource, int position);

  void Enable(std::initializer_list<UINT> commands);
  // The chosen command is posted to the owner.
  void Track(const CWnd& owner, POINT screenPoint);

 private:
  UniqueMenu m_bar;
  HMENU m_popup;
};

// A font of that many points on the screen.
UniqueFont CreatePointFont(int points, const char* face);
