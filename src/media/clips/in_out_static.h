#pragma once

#include "framework/window.h"
#include "media/clips/clip_marks.h"

// A bar as long as the clip, red between the marks.
class CInOutStatic final : public CWnd {
 public:
  CInOutStatic();

  void SetInOut(FrameRange marked, int lastFrame);

 private:
  void OnPaint();

  std::optional<FrameRange> m_marked;
  int m_lastFrame = 0;
};
