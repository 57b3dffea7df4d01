#pragma once

#include "framework/window.h"

// A list box with a check box before each text. Its resource makes it owner-drawn, with strings and unsorted.
class CConflictListBox final : public CWnd {
 public:
  CConflictListBox();

  // The entry starts unticked.
  void AddEntry(const std::string& text);
  bool IsTicked(size_t entry) const { return m_entries.at(entry).ticked; }

 private:
  struct Entry {
    std::string text;
    bool ticked = false;
  };

  bool OnCreate() override;
  void OnDrawItem(WPARAM, const DRAWITEMSTRUCT& item);
  void OnLButtonDown(POINT point);
  void OnKeyDown(UINT key);
  void Toggle(size_t entry);

  std::vector<Entry> m_entries;
};
