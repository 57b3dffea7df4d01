#pragma once

#include "framework/timer.h"
#include "media/clips/clip_player.h"

// A clip player on screen: a static control, so clicks on it go to its parent.
class CVideoFrame : public CWnd, public ClipPlayer {
 public:
  CVideoFrame();

  bool Create(HWND parent, const RECT& rect, bool visible = true);
  // Letterboxes the picture, which otherwise fills the window.
  void SetKeepAspect(bool keep) { m_keepAspect = keep; }

  void Play();
  void Stop();
  bool IsPlaying() const { return m_frameTimer.IsRunning(); }

  // These paint at once, and then send the parent WM_VIDEOFRAME_POSITION with the frame that is shown.
  void SetFrame(int frame);
  void NextFrame() { SetFrame(CurrentFrame() + 1); }
  void PrevFrame();
  void FirstFrame() { SetFrame(0); }
  void LastFrame() { SetFrame(std::max(LastFrameNumber(), 0)); }

 private:
  struct ShownFrame {
    int number;
    imagekit::Image bottomUp;  // empty when the frame could not be decoded
  };

  void OnSourceChanged() override;
  void OnPaint();
  void OnDestroy();

  const imagekit::Image& CurrentPicture();
  void Draw(HDC dc, const RECT& target);

  Unique<HDRAWDIB, DrawDibClose> m_drawing;
  std::optional<ShownFrame> m_shown;
  CTimer m_frameTimer;
  bool m_keepAspect = false;
};
