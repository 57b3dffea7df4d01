/*
 * Shows a clip's current frame in a child window and plays the clip by a timer. Each tick, like a
 * seek, goes through SetFrame, which moves and wraps the position, repaints and then tells the
 * parent. Painting draws from a cached picture and decodes only when the current number differs
 * from the cached one, so uncovering the window costs no decoding.
 */
#include "media/clips/video_frame.h"

#include "imagekit/transform.h"
#include "resources/messages.h"

namespace {

constexpr UINT_PTR kFrameTimer = 100;
constexpr UINT kFramePeriodMs = 33;
constexpr UINT kControlId = 0xFFFF;

// A 640 by 480 picture in a 400 by 400 client has aspect 0.75 and needs 300 rows, so it gets {0,
// 50, 400, 350}. A picture without width counts as square, which avoids dividing by zero.
RECT Letterbox(const RECT& client, imagekit::Size picture) {
  const double aspect = picture.width > 0 ? static_cast<double>(picture.height) / picture.width : 1.0;
  const bool tall = Width(client) * aspect > Height(client);
  const int width = tall ? static_cast<int>(Height(client) / aspect) : Width(client);
  const int height = tall ? Height(client) : static_cast<int>(Width(client) * aspect);
  const int x = (Width(client) - width) / 2, y = (Height(client) - height) / 2;
  return {x, y, x + width, y + height};
}

void FillWithStock(HDC dc, const RECT& rect, int brush) {
  FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(brush)));
}

}  // namespace

CVideoFrame::CVideoFrame() : m_frameTimer(*this, kFrameTimer, &CVideoFrame::NextFrame) {
  BindMessage(WM_PAINT, &CVideoFrame::OnPaint);
  BindMessage(WM_DESTROY, &CVideoFrame::OnDestroy);
}

bool CVideoFrame::Create(HWND parent, const RECT& rect, bool visible) {
  const DWORD style = visible ? WS_CHILD | WS_VISIBLE : WS_CHILD;
  return CWnd::Create(parent, {.className = WC_STATIC, .style = style, .rect = rect, .id = kControlId});
}

void CVideoFrame::Play() {
  if (!m_frameTimer.IsRunning()) m_frameTimer.Start(kFramePeriodMs);
}

void CVideoFrame::Stop() { m_frameTimer.Stop(); }

void CVideoFrame::SetFrame(int frame) {
  SetCurrentFrame(frame);
  // Not left to the painting, which a covered window goes without.
  WrapCurrentFrame();
  Repaint();
  // Sends the wrapped number, not the argument, and returns only once the parent has handled it.
  if (Handle()) SendMessage(Parent(), WM_VIDEOFRAME_POSITION, CurrentFrame(), 0);
}

void CVideoFrame::PrevFrame() {
  if (CurrentFrame() > 0) SetFrame(CurrentFrame() - 1);
}

void CVideoFrame::OnSourceChanged() {
  // The cache is matched by frame number alone, so the old clip's picture would pass for the new
  // one's.
  m_shown.reset();
  Repaint();
}

void CVideoFrame::OnDestroy() {
  Stop();
  CloseFile();
  Default();
}

void CVideoFrame::OnPaint() {
  const CPaintDC dc(Handle());
  const RECT client = ClientRect();
  if (HasVideoStreams()) {
    const RECT target = m_keepAspect ? Letterbox(client, FrameSize()) : client;
    Draw(dc, target);
    // Takes the picture out of the clip region, so the fill below reaches only the bars around it.
    ExcludeClipRect(dc, target.left, target.top, target.right, target.bottom);
  }
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
}

const imagekit::Image& CVideoFrame::CurrentPicture() {
  if (!m_shown || m_shown->number != CurrentFrame()) {
    // The frame before lends its memory.
    Frame frame = FrameIn(m_shown ? std::move(m_shown->bottomUp).TakePixels() : Bytes(), FrameSize());
    const bool rendered = RenderFrame(frame);
    // DrawDib refuses rows that lie top-down.
    if (rendered) imagekit::FlipVertical(frame.pixels);
    // A failure is cached too, as an empty image under its number, so later paints of that frame
    // do not retry it.
    m_shown = {CurrentFrame(), rendered ? std::move(frame.pixels) : imagekit::Image()};
  }
  return m_shown->bottomUp;
}

void CVideoFrame::Draw(HDC dc, const RECT& target) {
  const imagekit::Image& picture = CurrentPicture();
  if (!m_drawing) m_drawing.reset(DrawDibOpen());
  BITMAPINFOHEADER format{sizeof format, picture.Width(), picture.Height(), 1, 32, BI_RGB};
  const bool drawn =
      !picture.IsEmpty() && m_drawing &&
      DrawDibDraw(m_drawing.get(), dc, target.left, target.top, Width(target), Height(target), &format,
                  const_cast<uint8_t*>(picture.Pixels().data()), 0, 0, picture.Width(), picture.Height(), 0);
  if (!drawn) FillWithStock(dc, target, HasDecoder() ? DKGRAY_BRUSH : LTGRAY_BRUSH);
}
