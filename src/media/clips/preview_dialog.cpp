/*
 * Runs the clip preview: a player, a slider and a bar for the marked span. Buttons and slider
 * drags steer the player, while WM_VIDEOFRAME_POSITION brings a frame number to ShowPosition for
 * the time code and the slider. LoadClip starts over with the clip in m_clipPath and its matte,
 * and the marks are kept in m_marks and shown by ShowMarks. Transfer and Clear act on the scene
 * that is active in the host at that moment.
 */
#include "media/clips/preview_dialog.h"

#include "framework/scope.h"
#include "host/host_window.h"
#include "media/clips/clip_names.h"
#include "media/clips/scene_background.h"
#include "options/options.h"
#include "resources/messages.h"
#include "resources/resource.h"

namespace {

constexpr SIZE kPlayerSize{360, 240};

}  // namespace

CPreviewDialog::CPreviewDialog(HWND browserFrame, const CTamsoApplication& host, std::string clipPath)
    : CDialog(IDD_CLIP_PREVIEW, browserFrame),
      m_browserFrame(browserFrame),
      m_host(host),
      m_clipPath(std::move(clipPath)) {
  BindMessage(WM_VIDEOFRAME_POSITION, &CPreviewDialog::ShowPosition);
  BindMessage(WM_HSCROLL, &CPreviewDialog::OnScroll);
  BindMessage(WM_SETCURSOR, &CPreviewDialog::OnSetCursor);
  BindCommands({IDC_CLIP_PLAY, IDC_STOP, IDC_CLIP_FIRST, IDC_CLIP_PREVIOUS, IDC_CLIP_NEXT, IDC_CLIP_LAST},
               &CPreviewDialog::OnTransport);
  BindCommand(IDC_CLIP_MARK_IN, &CPreviewDialog::OnMarkIn);
  BindCommand(IDC_CLIP_MARK_OUT, &CPreviewDialog::OnMarkOut);
  BindCommand(IDC_CLIP_USE_MATTE, &CPreviewDialog::OnUseMatte);
  BindCommand(IDC_CLIP_TRANSFER, &CPreviewDialog::OnTransfer);
  BindCommand(IDC_CLIP_CLEAR, &CPreviewDialog::OnClear);
  BindCommand(IDC_CLIP_OPEN, &CPreviewDialog::OnOpen);
  BindCommand(IDC_CLIP_EXPORT, &CPreviewDialog::OnExport);
  BindCommand(IDC_CLIP_IMPORT, &CPreviewDialog::OnImport);
}

void CPreviewDialog::OnInitDialog() {
  m_slider.Attach(Item(IDC_CLIP_POSITION));
  m_span.Attach(Item(IDC_CLIP_SPAN));
  const RECT place = ItemRect(IDC_CLIP_PLACE);
  // Only the corner comes from the dialog's layout. The size is fixed in pixels, so it does not
  // grow with the dialog's font.
  m_player.Create(Handle(), {place.left, place.top, place.left + kPlayerSize.cx, place.top + kPlayerSize.cy});
  m_player.SetKeepAspect(true);
  // Comes last, since it uses the player, the slider and the span set up above.
  LoadClip();
}

void CPreviewDialog::OnCallerDestroyed() {
  // An export or import may be pumping messages further up the stack. It looks at this flag
  // afterwards and gives up.
  m_browserClosed = true;
  m_player.Stop();
  CDialog::OnCallerDestroyed();
}

void CPreviewDialog::LoadClip() {
  m_player.CloseFile();
  m_player.SetCurrentFrame(0);
  LoadMatte();
  m_player.OpenFile(m_clipPath);
  // A clip without frames leaves the slider's range and the marks as they were. One of 300 frames
  // gives the range 0 to 299.
  if (m_player.Length() > 0) {
    m_slider.SetRange(0, m_player.Length() - 1, {30, 60});
    m_marks.KeepWithin(m_player.Length());
  }
  ShowPosition(0);
  ShowMarks();
}

// Without a matte file the check box is disabled, and OnUseMatte takes the former matte off the
// player.
void CPreviewDialog::LoadMatte() {
  m_matte.CloseFile();
  if (const std::optional<std::string> path = GetMatteFileName(m_clipPath, true)) m_matte.OpenFile(*path);
  EnableItem(IDC_CLIP_USE_MATTE, m_matte.Length() > 0);
  OnUseMatte();
}

// The length is asked as well because a disabled check box keeps its tick from the clip before.
bool CPreviewDialog::UsesMatte() const { return m_matte.Length() > 0 && IsChecked(IDC_CLIP_USE_MATTE); }

void CPreviewDialog::OnUseMatte() { m_player.SetMatte(UsesMatte() ? &m_matte : nullptr); }

// An export runs behind a window of its own, and the dialog is disabled meanwhile.
LRESULT CPreviewDialog::OnSetCursor() {
  if (!m_exporting) return Default();
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // TRUE ends the handling here. The default would put the usual cursor back.
  return TRUE;
}

void CPreviewDialog::OnTransport(UINT button) {
  switch (button) {
    case IDC_CLIP_PLAY: return m_player.Play();
    case IDC_STOP: return m_player.Stop();
    case IDC_CLIP_FIRST: return m_player.FirstFrame();
    case IDC_CLIP_PREVIOUS: return m_player.PrevFrame();
    case IDC_CLIP_NEXT: return m_player.NextFrame();
    case IDC_CLIP_LAST: return m_player.LastFrame();
  }
}

void CPreviewDialog::OnScroll(WPARAM request) {
  if (LOWORD(request) == TB_THUMBTRACK) m_player.SetFrame(m_slider.GetPos());
}

void CPreviewDialog::ShowPosition(int frame) {
  SetItemText(IDC_CLIP_CURRENT, FrameToTimeCode(frame));
  // TBM_SETPOS sends the parent no scroll message, so this does not come back through OnScroll as
  // a new seek.
  m_slider.SetPos(frame);
}

void CPreviewDialog::OnMarkIn() {
  m_marks.MarkIn(m_player.CurrentFrame(), m_player.Length());
  ShowMarks();
}

void CPreviewDialog::OnMarkOut() {
  m_marks.MarkOut(m_player.CurrentFrame(), m_player.Length());
  ShowMarks();
}

void CPreviewDialog::ShowMarks() {
  const std::optional<FrameRange>& marked = m_marks.Range();
  if (!marked || m_player.Length() == 0) return;
  // The last frame is the same as the end of the slider's range, so bar and slider share one
  // scale.
  m_span.SetInOut(*marked, m_player.Length() - 1);
  SetItemText(IDC_CLIP_IN, FrameToTimeCode(marked->first));
  SetItemText(IDC_CLIP_OUT, FrameToTimeCode(marked->last));
  SetItemText(IDC_CLIP_TOTAL, std::to_string(marked->Count()));
}

std::optional<imagekit::Image> CPreviewDialog::GrabWithMatteAsAlpha(const CTamsoScene& scene) {
  m_matte.SetMatteMode(MatteMode::kCopy);
  // The guard puts kMultiply back on every way out, also when no frame can be grabbed.
  const ScopeExit restoreMode([this] { m_matte.SetMatteMode(MatteMode::kMultiply); });
  m_player.PreloadFrames();
  return GrabForScene(m_player, scene);
}

void CPreviewDialog::OnTransfer() {
  const auto scene = m_host.ActiveScene();
  // Without a scene or a frame the host's background stays as it is. The inverted alpha matters
  // only if the option sends the frame as a file.
  if (std::optional<imagekit::Image> frame = scene ? GrabWithMatteAsAlpha(*scene) : std::nullopt)
    SetSceneBackground(*scene, *frame, FileAlpha::kInverted, g_options.Use1To1ForGraphicsImport);
}

void CPreviewDialog::OnClear() {
  // Clearing works by a command sent to this window, so without it the scene is not even asked
  // for.
  const HWND messageWindow = FindHostMessageWindow(m_browserFrame);
  if (const auto scene = messageWindow ? m_host.ActiveScene() : nullptr) ClearSceneBackground(*scene, messageWindow);
}
