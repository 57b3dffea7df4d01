#pragma once

#include "framework/window.h"

// A trackbar whose thumb jumps to the pointer instead of paging towards it. Its scroll messages have room for 16 bits
// of the position only, so the parent asks GetPos.
class CNiceSliderCtrl final : public CWnd {
 public:
  CNiceSliderCtrl();

  int GetPos() const { return static_cast<int>(Send(TBM_GETPOS)); }
  void SetPos(int position) { Send(TBM_SETPOS, TRUE, position); }
  void SetRange(int first, int last, std::initializer_list<int> ticks);

 private:
  void OnLButtonDown(POINT point);
  void OnMouseMove(POINT point);
  void OnLButtonUp(POINT point);
  void OnCaptureChanged() { m_dragging = false; }

  bool IsVertical() const { return GetWindowLong(Handle(), GWL_STYLE) & TBS_VERT; }
  int PositionAt(POINT point) const;
  void MoveThumb(POINT point, WORD code);
  void Notify(WORD code);

  bool m_dragging = false;
  bool m_changed = false;
};
