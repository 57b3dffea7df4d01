#include "framework/splitter.h"

#include <algorithm>

CSplitterWnd::CSplitterWnd(Layout layout) : m_layout(layout) {
  BindMessage(WM_SIZE, &CSplitterWnd::RecalcLayout);
  BindMessage(WM_PAINT, &CSplitterWnd::OnPaint);
  BindMessage(WM_SETCURSOR, &CSplitterWnd::OnSetCursor);
  BindMessage(WM_LBUTTONDOWN, &CSplitterWnd::OnLButtonDown);
  BindMessage(WM_MOUSEMOVE, &CSplitterWnd::OnMouseMove);
  BindMessage(WM_LBUTTONUP, &CSplitterWnd::OnLButtonUp);
}

bool CSplitterWnd::CreateStatic(const CWnd& parent) {
  return Create(parent.Handle(), {.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, .exStyle = WS_EX_CONTROLPARENT});
}

void CSplitterWnd::SetPane(size_t index, CWnd& pane) {
  m_panes[index] = &pane;
  RecalcLayout();
}

void CSplitterWnd::SetFirstPaneSize(int size, int minimum) {
  m_minimum = minimum;
  m_firstSize = std::max(size, minimum);
  RecalcLayout();
}

void CSplitterWnd::RecalcLayout() {
  if (m_panes[0]) m_panes[0]->Move(Band(0, BarStart()));
  if (m_panes[1]) m_panes[1]->Move(Band(BarStart() + kBarSize, std::max(Length(), kBarSize)));
  Invalidate();
}

int CSplitterWnd::Length() const {
  const RECT client = ClientRect();
  return Along({client.right, client.bottom});
}

// The bar stays within reach however small the window gets.
int CSplitterWnd::BarStart() const { return std::max(0, std::min(m_firstSize, Length() - kBarSize)); }

RECT CSplitterWnd::Band(int start, int end) const {
  const RECT client = ClientRect();
  return m_layout == Layout::kRows ? RECT{0, start, client.right, end} : RECT{start, 0, end, client.bottom};
}

void CSplitterWnd::OnPaint() {
  const RECT client = ClientRect();
  FillRect(CPaintDC(Handle()), &client, GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT CSplitterWnd::OnSetCursor(HWND under) {
  if (under != Handle()) return Default();
  SetCursor(LoadCursor(nullptr, m_layout == Layout::kRows ? IDC_SIZENS : IDC_SIZEWE));
  return TRUE;
}

void CSplitterWnd::OnLButtonDown(POINT point) {
  m_grip = Along(point) - BarStart();
  SetCapture(Handle());
}

void CSplitterWnd::OnMouseMove(POINT point) {
  if (GetCapture() == Handle()) SetFirstPaneSize(std::min(Along(point) - m_grip, Length() - kBarSize), m_minimum);
}

void CSplitterWnd::OnLButtonUp() {
  if (GetCapture() == Handle()) ReleaseCapture();
}
