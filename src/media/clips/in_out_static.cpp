/*
 * Paints a bar with a red span between the marks, which SetInOut stores before it asks for a
 * repaint.
 */
#include "media/clips/in_out_static.h"

namespace {

constexpr COLORREF kSpanColor = RGB(255, 0, 0);

RECT SpanOf(FrameRange marked, int lastFrame, const RECT& bar) {
  if (lastFrame <= 0) return bar;
  // The product is taken in 64 bits so that long clips cannot overflow. On a bar 200 wide, frame
  // 25 with last frame 100 lies at 50.
  const auto x = [&](int frame) { return static_cast<LONG>(int64_t{Width(bar)} * frame / lastFrame); };
  return {x(marked.first), bar.top, x(marked.last), bar.bottom};
}

}  // namespace

CInOutStatic::CInOutStatic() { BindMessage(WM_PAINT, &CInOutStatic::OnPaint); }

void CInOutStatic::SetInOut(FrameRange marked, int lastFrame) {
  m_marked = marked;
  m_lastFrame = lastFrame;
  Repaint();
}

void CInOutStatic::OnPaint() {
  const CPaintDC dc(Handle());
  if (!m_marked) return;
  const RECT bar = ClientRect(), span = SpanOf(*m_marked, m_lastFrame, bar);
  FillRect(dc, &bar, GetSysColorBrush(COLOR_BTNFACE));
  FillRect(dc, &span, UniqueBrush(CreateSolidBrush(kSpanColor)).get());
}
