// List views and trees. Whatever names an item waits until there is one.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "tests/support/operator/windows_on_screen.h"

namespace ui {

// Items are named by the text of their first column.
class ListView {
 public:
  explicit ListView(HWND window) : m_window(window) {}
  operator HWND() const { return m_window; }

  Texts Headers() const;
  Texts Column(int column) const;
  Texts Names() const { return Column(0); }
  Texts Row(const std::string& name) const;
  Texts Selection() const;
  int IndexOf(const std::string& name) const;
  // Waits until the list shows exactly these, in this order.
  void WaitForNames(const Texts& names) const;

  // Scrolls the item into view and gives one of its boxes (LVIR_...) in client coordinates.
  RECT BoxOf(const std::string& name, int part = LVIR_ICON) const;
  POINT PointOf(const std::string& name) const;

  void Select(const Texts& names) const;
  void DoubleClick(const std::string& name) const;
  // Selects the items and right-clicks the first; with none, right-clicks the empty corner of the list.
  void OpenMenu(const Texts& names) const;
  void Choose(const Texts& names, const std::string& menuItem) const;
  void ClickHeader(const std::string& text) const;
  void Rename(const std::string& name, const std::string& newName) const;
  // Types into the label edit that the program opens, and presses Enter.
  void FinishLabelEdit(const std::string& text) const;

 private:
  std::string Cell(int row, int column) const;

  HWND m_window;
};

// A path is the texts from a root down to the item. Reaching an item expands those above it.
class TreeView {
 public:
  explicit TreeView(HWND window) : m_window(window) {}
  operator HWND() const { return m_window; }

  HTREEITEM Item(const Texts& path) const;
  // As they are now, without expanding; the roots for an empty path.
  Texts Children(const Texts& path = {}) const;
  Texts SelectedPath() const;
  std::string SelectedText() const;
  POINT PointOf(const Texts& path) const;

  void Expand(const Texts& path) const;
  void Collapse(const Texts& path) const;
  void Select(const Texts& path) const;
  void OpenMenu(const Texts& path) const;
  void Choose(const Texts& path, const std::string& menuItem) const;
  void FinishLabelEdit(const std::string& text) const;

 private:
  HTREEITEM Next(HTREEITEM item, UINT relation) const;
  std::string TextOf(HTREEITEM item) const;
  HTREEITEM ChildOf(HTREEITEM parent, const std::string& text) const;
  void Work(UINT message, WPARAM action, HTREEITEM item) const;

  HWND m_window;
};

}  // namespace ui
