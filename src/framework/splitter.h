#pragma once

#include <array>

#include "framework/window.h"

// Two panes and a bar between them that the operator drags. The first pane keeps its size; the second takes the rest.
class CSplitterWnd : public CWnd {
 public:
  enum class Layout { kRows, kColumns };

  explicit CSplitterWnd(Layout layout);
  bool CreateStatic(const CWnd& parent);

  // The pane is a child of this window.
  void SetPane(size_t index, CWnd& pane);

  int FirstPaneSize() const { return m_firstSize; }
  void SetFirstPaneSize(int size, int minimum);

 private:
  static constexpr int kBarSize = 5;

  void RecalcLayout();
  int Along(POINT point) const { return m_layout == Layout::kRows ? point.y : point.x; }
  int Length() const;
  int BarStart() const;
  RECT Band(int start, int end) const;

  void OnPaint();
  LRESULT OnSetCursor(HWND under);
  void OnLButtonDown(POINT point);
  void OnMouseMove(POINT point);
  void OnLButtonUp();

  const Layout m_layout;
  std::array<CWnd*, 2> m_panes{};
  int m_firstSize = 100;
  int m_minimum = 0;
  int m_grip = 0;  // where within the bar the drag began
};
