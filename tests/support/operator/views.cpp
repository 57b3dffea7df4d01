/*
 * Reads and works list and tree views, finding a list row by its name and a tree item by the texts
 * on the path to it. Both searches wait until the item appears, so a test need not wait for a view
 * to fill. Readings that span several messages run as one on the host's thread. Changes are sent
 * as messages through Act, while clicks and menus use the real mouse at points computed from the
 * item rectangles.
 */
#include "tests/support/operator/views.h"

#include <gtest/gtest.h>

#include "standins/host/host.h"
#include "tests/support/operator/controls.h"
#include "tests/support/operator/input.h"
#include "tests/support/waiting.h"

namespace ui {
namespace {

// On the host's thread, so that a view cannot change half-way through the reading.
auto Read(auto reader) { return standin::Host::Current().Run(reader); }

// The mask covers both bits, so a state of 0 clears selection and focus alike, and LVIS_SELECTED
// alone also takes the focus away. Index -1 means all items.
void SetState(HWND list, int index, UINT state) {
  const LVITEM item{.state = state, .stateMask = LVIS_SELECTED | LVIS_FOCUSED};
  Ask(list, LVM_SETITEMSTATE, index, &item);
}

// The edit box is a child of the view that exists only while a label is edited, so waiting for it
// also waits for the editing to begin. Return then commits the text.
void TypeLabel(HWND view, const std::string& text) {
  const HWND edit = WaitForClass(WC_EDIT, view);
  Act([=] { SetWindowText(edit, text.c_str()); });
  PressKey(VK_RETURN);
}

}  // namespace

std::string ListView::Cell(int row, int column) const {
  // Starts empty, so that a cell for which the control writes nothing reads as an empty text.
  char text[1024] = "";
  const LVITEM item{.iSubItem = column, .pszText = text, .cchTextMax = sizeof text};
  Ask(m_window, LVM_GETITEMTEXT, row, &item);
  return item.pszText;
}

Texts ListView::Headers() const {
  Texts texts;
  char text[256] = "";
  // The number of texts so far is the next column's index. With three columns, the request for
  // index 3 fails and ends the loop.
  for (LVCOLUMN column{.mask = LVCF_TEXT, .pszText = text, .cchTextMax = sizeof text};
       Ask(m_window, LVM_GETCOLUMN, texts.size(), &column);)
    texts.push_back(text);
  return texts;
}

Texts ListView::Column(int column) const {
  return Read([&] {
    Texts texts;
    for (int row = 0; row < ListView_GetItemCount(m_window); ++row) texts.push_back(Cell(row, column));
    return texts;
  });
}

Texts ListView::Row(const std::string& name) const {
  const int row = IndexOf(name);
  // The headers only give the row its number of cells; each is overwritten with the cell of its
  // column.
  Texts cells = Headers();
  for (int column = 0; std::string & cell : cells) cell = Cell(row, column++);
  return cells;
}

Texts ListView::Selection() const {
  return Read([&] {
    Texts texts;
    // Each search begins after the row given, so -1 starts at the top. With rows 1 and 3 selected
    // it yields 1, 3 and then -1, which ends the loop.
    for (int row = -1; (row = ListView_GetNextItem(m_window, row, LVNI_SELECTED)) >= 0;) texts.push_back(Cell(row, 0));
    return texts;
  });
}

int ListView::IndexOf(const std::string& name) const {
  return AwaitIndexOf(name, [this] { return Names(); });
}

// The order counts. The names are read again for the message, so it shows the list as it stands
// after the wait.
void ListView::WaitForNames(const Texts& names) const {
  if (WaitUntil([&] { return Names() == names; })) return;
  throw std::runtime_error("The list shows " + testing::PrintToString(Names()) + ", not " +
                           testing::PrintToString(names));
}

RECT ListView::BoxOf(const std::string& name, int part) const {
  const int index = IndexOf(name);
  // The message reads the wanted part from the left field and then overwrites the whole rectangle.
  RECT box{part};
  // Scrolling moves the rectangles, so it comes before the measuring.
  SendMessage(m_window, LVM_ENSUREVISIBLE, index, FALSE);
  Ask(m_window, LVM_GETITEMRECT, index, &box);
  return box;
}

// In a report the icon may be missing and the label may be shorter than its column.
POINT ListView::PointOf(const std::string& name) const {
  if ((GetWindowLong(m_window, GWL_STYLE) & LVS_TYPEMASK) == LVS_ICON) return CenterOf(m_window, BoxOf(name));
  const RECT label = BoxOf(name, LVIR_LABEL);
  return OnScreen(m_window, {label.left + 4, (label.top + label.bottom) / 2});
}

void ListView::Select(const Texts& names) const {
  std::vector<int> indices;
  // Looked up before Act, because IndexOf may have to wait for a name to appear.
  for (const std::string& name : names) indices.push_back(IndexOf(name));
  Focus(m_window);
  Act([indices, list = m_window] {
    // Clears the old selection first. The first name also gets the focus, and with no names the
    // list is left with nothing selected.
    SetState(list, -1, 0);
    for (const int index : indices) SetState(list, index, LVIS_SELECTED | (index == indices[0] ? LVIS_FOCUSED : 0));
  });
}

// A first click on a selected item would start the timer that edits its label.
void ListView::DoubleClick(const std::string& name) const {
  Select({});
  DoubleClickAt(PointOf(name));
}

void ListView::OpenMenu(const Texts& names) const {
  Select(names);
  RECT client{};
  GetClientRect(m_window, &client);
  // With no names the click lands 3 pixels inside the bottom right corner, which opens the
  // background's menu as long as no item reaches there.
  RightClickAt(names.empty() ? OnScreen(m_window, {client.right - 3, client.bottom - 3}) : PointOf(names[0]));
}

void ListView::Choose(const Texts& names, const std::string& menuItem) const {
  OpenMenu(names);
  ChooseMenuItem(menuItem);
}

void ListView::ClickHeader(const std::string& text) const {
  const HWND header = ListView_GetHeader(m_window);
  RECT box{}, client{};
  Ask(header, HDM_GETITEMRECT, AwaitIndexOf(text, [this] { return Headers(); }), &box);
  GetClientRect(m_window, &client);
  // A header outside the visible part is scrolled to its middle. In a client 400 wide, a header
  // centred at 700 scrolls by 700 - 200 = 500 and ends up at 200. The centre is computed again for
  // the click, since the header has moved on the screen.
  if (const long hidden = CenterOf(header, box).x - OnScreen(m_window, {}).x; hidden < 0 || hidden >= client.right)
    SendMessage(m_window, LVM_SCROLL, hidden - client.right / 2, 0);
  ClickAt(CenterOf(header, box));
}

void ListView::Rename(const std::string& name, const std::string& newName) const {
  // LVM_EDITLABEL needs the list to have the focus, which Select gives it.
  Select({name});
  Act([list = m_window, index = IndexOf(name)] { SendMessage(list, LVM_EDITLABEL, index, 0); });
  FinishLabelEdit(newName);
}

void ListView::FinishLabelEdit(const std::string& text) const { TypeLabel(m_window, text); }

// A null item stands for the level above the roots: its child is the first root. Other relations,
// such as TVGN_CARET, pass unchanged.
HTREEITEM TreeView::Next(HTREEITEM item, UINT relation) const {
  return reinterpret_cast<HTREEITEM>(
      Ask(m_window, TVM_GETNEXTITEM, item || relation != TVGN_CHILD ? relation : TVGN_ROOT, item));
}

std::string TreeView::TextOf(HTREEITEM item) const {
  char text[1024] = "";
  const TVITEM request{.mask = TVIF_TEXT, .hItem = item, .pszText = text, .cchTextMax = sizeof text};
  Ask(m_window, TVM_GETITEM, 0, &request);
  return request.pszText;
}

// Gives null when no child has exactly this text, which Item takes as a reason to go on waiting.
HTREEITEM TreeView::ChildOf(HTREEITEM parent, const std::string& text) const {
  HTREEITEM child = Next(parent, TVGN_CHILD);
  while (child && TextOf(child) != text) child = Next(child, TVGN_NEXT);
  return child;
}

void TreeView::Work(UINT message, WPARAM action, HTREEITEM item) const {
  Act([=, tree = m_window] { Ask(tree, message, action, item); });
}

// For the path A, B it waits for the root A, expands it if it is collapsed, and waits for B below
// it. The last item is not expanded, and an empty path gives null.
HTREEITEM TreeView::Item(const Texts& path) const {
  HTREEITEM item = nullptr;
  for (const std::string& text : path) {
    // Kept apart because the wait below assigns item at every try, null included.
    const HTREEITEM parent = item;
    if (parent && !(TreeView_GetItemState(m_window, parent, TVIS_EXPANDED) & TVIS_EXPANDED))
      Work(TVM_EXPAND, TVE_EXPAND, parent);
    Await("the tree item " + text, [&] { return (item = Read([&] { return ChildOf(parent, text); })) != nullptr; });
  }
  return item;
}

Texts TreeView::Children(const Texts& path) const {
  // The capture runs Item before Read starts, so its waiting and expanding stay outside the
  // reading. The item itself is not expanded, so children that a tree adds on expansion need
  // Expand first. An empty path lists the roots.
  return Read([this, parent = Item(path)] {
    Texts texts;
    for (HTREEITEM child = Next(parent, TVGN_CHILD); child; child = Next(child, TVGN_NEXT))
      texts.push_back(TextOf(child));
    return texts;
  });
}

Texts TreeView::SelectedPath() const {
  return Read([this] {
    Texts path;
    // Climbs from the selected item to its root, so each text goes in at the front. Without a
    // selection the path is empty.
    for (HTREEITEM item = Next(nullptr, TVGN_CARET); item; item = Next(item, TVGN_PARENT))
      path.insert(path.begin(), TextOf(item));
    return path;
  });
}

std::string TreeView::SelectedText() const {
  const Texts path = SelectedPath();
  return path.empty() ? "" : path.back();
}

POINT TreeView::PointOf(const Texts& path) const {
  const HTREEITEM item = Item(path);
  Work(TVM_ENSUREVISIBLE, 0, item);
  // TVM_GETITEMRECT takes the item's handle from the memory into which it then writes the
  // rectangle. TRUE asks for the rectangle of the text alone.
  union {
    HTREEITEM item;
    RECT box;
  } request{item};
  Ask(m_window, TVM_GETITEMRECT, TRUE, &request);
  // A label scrolled past the left edge is clicked at its visible part: a left of -30 gives x 4,
  // not -26.
  return OnScreen(m_window, {std::max(request.box.left, 0L) + 4, (request.box.top + request.box.bottom) / 2});
}

void TreeView::Expand(const Texts& path) const { Work(TVM_EXPAND, TVE_EXPAND, Item(path)); }

void TreeView::Collapse(const Texts& path) const { Work(TVM_EXPAND, TVE_COLLAPSE, Item(path)); }

void TreeView::Select(const Texts& path) const { Work(TVM_SELECTITEM, TVGN_CARET, Item(path)); }

// Unlike the list's OpenMenu it selects nothing beforehand, so the selected item may be another
// than the one clicked.
void TreeView::OpenMenu(const Texts& path) const { RightClickAt(PointOf(path)); }

void TreeView::Choose(const Texts& path, const std::string& menuItem) const {
  OpenMenu(path);
  ChooseMenuItem(menuItem);
}

void TreeView::FinishLabelEdit(const std::string& text) const { TypeLabel(m_window, text); }

}  // namespace ui
