/*
 * Handles the left button in place of the trackbar. A press captures the mouse and starts a drag,
 * each move is turned into a position that the parent hears of if it is new, and the release ends
 * the drag with TB_THUMBPOSITION if anything changed.
 */
#include "media/clips/nice_slider.h"

#include <algorithm>

CNiceSliderCtrl::CNiceSliderCtrl() {
  BindMessage(WM_LBUTTONDOWN, &CNiceSliderCtrl::OnLButtonDown);
  BindMessage(WM_MOUSEMOVE, &CNiceSliderCtrl::OnMouseMove);
  BindMessage(WM_LBUTTONUP, &CNiceSliderCtrl::OnLButtonUp);
  BindMessage(WM_CAPTURECHANGED, &CNiceSliderCtrl::OnCaptureChanged);
}

void CNiceSliderCtrl::SetRange(int first, int last, std::initializer_list<int> ticks) {
  Send(TBM_SETRANGEMIN, FALSE, first);
  Send(TBM_SETRANGEMAX, TRUE, last);
  Send(TBM_CLEARTICS, TRUE);
  // A range of 0 to 40 with ticks at 30 and 60 gets only the first.
  for (const int tick : ticks)
    if (tick < last) Send(TBM_SETTIC, 0, tick);
}

void CNiceSliderCtrl::OnLButtonDown(POINT point) {
  SetCapture(Handle());
  SetFocus(Handle());
  m_dragging = true;
  m_changed = false;
  MoveThumb(point, TB_THUMBTRACK);
}

void CNiceSliderCtrl::OnMouseMove(POINT point) {
  if (m_dragging)
    MoveThumb(point, TB_THUMBTRACK);
  else
    Default();
}

void CNiceSliderCtrl::OnLButtonUp(POINT point) {
  // A release that ends no drag of ours is left to the trackbar.
  if (!std::exchange(m_dragging, false)) return void(Default());
  ReleaseCapture();
  MoveThumb(point, TB_ENDTRACK);
  if (std::exchange(m_changed, false)) Notify(TB_THUMBPOSITION);
}

int CNiceSliderCtrl::PositionAt(POINT point) const {
  RECT channel{};
  Send(TBM_GETCHANNELRECT, 0, &channel);
  const double offset = IsVertical() ? point.y - channel.top : point.x - channel.left;
  const int length = std::max(IsVertical() ? Height(channel) : Width(channel), 1);
  const double first = Send(TBM_GETRANGEMIN), last = Send(TBM_GETRANGEMAX);
  // A pointer beyond the channel counts as its end, and the half rounds: offset 50 of 200 over 0
  // to 10 gives 2.5, thus 3.
  return static_cast<int>(first + std::clamp(offset / length, 0.0, 1.0) * (last - first) + 0.5);
}

void CNiceSliderCtrl::MoveThumb(POINT point, WORD code) {
  const int position = PositionAt(point);
  if (position == GetPos()) return;
  SetPos(position);
  m_changed = true;
  Notify(code);
}

void CNiceSliderCtrl::Notify(WORD code) {
  PostMessage(Parent(), IsVertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, GetPos()), PackParameter(Handle()));
}
