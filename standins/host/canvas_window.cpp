#include "standins/host/canvas_window.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>

#include "framework/error.h"
#include "framework/path.h"
#include "framework/text.h"
#include "standins/host/drag.h"
#include "standins/host/message_file.h"
#include "standins/host/rendering.h"

namespace standin {
namespace {

constexpr UINT WM_IDENTIFY = WM_USER + 123, WM_EXPORT = WM_USER + 144;
constexpr WORD kClearBackgroundCommand = 33021;

constexpr uint32_t kDesk = 0x23272E, kWell = 0x15181C, kAccent = 0xF2A93B, kInk = 0xDDE2E8, kFaintInk = 0x8A94A0;
constexpr long kMargin = 12, kRow = 22, kTextHeight = 12;

struct Layout {
  explicit Layout(const RECT& view)
      : picture{kMargin, kMargin, view.right - kMargin, kMargin + (view.right - 2 * kMargin) * 3 / 4},
        timeline(Row(1)) {}
  RECT Row(long n) const {
    const long top = picture.bottom + kMargin / 2 + n * kRow;
    return {picture.left, top, picture.right, top + kRow};
  }

  RECT picture;
  RECT timeline;
};

const char* TypeName(long type) {
  switch (type) {
    case kTextNode: return "Text";
    case kPanelNode: return "Panel";
    case kImageNode: return "Image";
    case kClipNode: return "Clip";
    case kMixNode: return "Mix";
    case kPrimitiveNode: return "Plug-in";
    default: return "Object";
  }
}

void PaintTimeline(HDC dc, const RECT& track, const Stage& stage) {
  const long last = std::max(stage.scene.frameCount, 2L) - 1;
  const auto mark = [&](long frame, long inset, uint32_t color) {
    const long x = track.left + MulDiv(std::clamp(frame, 0L, last), track.right - track.left - 4, last);
    Fill(dc, {x, track.top + inset, x + 4, track.bottom - inset}, color);
  };
  Fill(dc, track, kWell);
  for (const Node& node : stage.scene.nodes)
    for (const KeyFrame& key : node.keyFrames) mark(key.frame, 7, kFaintInk);
  mark(stage.frame, 0, kAccent);
}

void PaintObject(HDC dc, RECT row, const Node& node, bool active) {
  Fill(dc, {row.left, row.top, row.right, row.bottom - 2}, kWell);
  OffsetRect(&row, 8, -1);
  Write(dc, row, TypeName(node.type), kFaintInk, kTextHeight);
  row.left += 60;
  Write(dc, row, node.name, active ? kAccent : kInk, kTextHeight);
}

void PaintStage(HDC dc, const Layout& layout, const Stage& stage) {
  const Scene& scene = stage.scene;
  RenderScene(scene, stage.frame).Paint(dc, layout.picture);
  Write(dc, layout.Row(0),
        Format("Frame %ld of %ld     %ld x %ld", stage.frame, scene.frameCount, scene.width, scene.height), kFaintInk,
        kTextHeight);
  PaintTimeline(dc, layout.timeline, stage);
  long row = 3;
  Write(dc, layout.Row(row++), "Scene", kInk, kTextHeight, FW_BOLD);
  for (const Node& node : scene.nodes) PaintObject(dc, layout.Row(row++), node, node.id == stage.activeId);
}

// Before the characters of a text object lie their reference count, length and capacity.
bool IsTextObject(const char* characters) {
  int32_t header[3];
  std::memcpy(header, characters - sizeof header, sizeof header);
  return header[0] != 0 && header[1] == std::ssize(std::string_view(characters)) && header[2] >= header[1];
}

}  // namespace

CanvasWindow::CanvasWindow(StudioPtr studio, HWND client, const RECT& box) : m_studio(std::move(studio)) {
  m_frame.CreateMdiChild("TamsoCanvas", client, "", box, [this](UINT message, WPARAM, LPARAM) {
    if (message == WM_SIZE) m_view.Move(m_frame.ClientBox());
    return message == WM_CLOSE ? Window::Answer(0) : std::nullopt;
  });
  m_view.Create({.className = "TamsoMessageView", .box = m_frame.ClientBox(), .parent = m_frame},
                std::bind_front(&CanvasWindow::OnViewMessage, this));
  m_studio->canvasView = m_view;
  UpdateCaption();
}

void CanvasWindow::UpdateCaption() {
  auto lock = m_studio->Lock();
  const std::string name = m_studio->Canvas() ? GetFileNameExt(m_studio->Canvas()->path) : "(none)";
  lock.unlock();
  SetWindowText(m_frame, ((m_hidden ? "Canvas: " : "Msg: ") + name).c_str());
}

void CanvasWindow::HideFromPlugins(bool hidden) {
  m_hidden = hidden;
  UpdateCaption();
}

Window::Answer CanvasWindow::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_IDENTIFY: *reinterpret_cast<int*>(wParam) = *reinterpret_cast<int*>(lParam) = 0; return 0;
    case WM_EXPORT: Export(static_cast<int>(wParam), *reinterpret_cast<const char* const*>(lParam)); return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kClearBackgroundCommand) ClearBackground();
      return 0;
    case WM_SIZE: m_studio->Repaint(); return 0;
    case WM_PAINT: Paint(CPaintDC(m_view)); return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
      if (wParam & MK_LBUTTON) OnMouse({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, message == WM_LBUTTONDOWN);
      return 0;
    default: return {};
  }
}

void CanvasWindow::Paint(HDC dc) {
  const RECT view = m_view.ClientBox();
  if (IsRectEmpty(&view)) return;
  // The module's calls need not wait for the painting. The copy keeps its memory from one painting to the next.
  bool staged = false;
  {
    const auto lock = m_studio->Lock();
    const std::shared_ptr<Stage>& stage = m_studio->Canvas();
    if (stage) m_painted = *stage;
    staged = stage != nullptr;
  }
  Picture::Draw(view.right, view.bottom, [&](HDC buffer) {
    const Layout layout(view);
    Fill(buffer, view, kDesk);
    Fill(buffer, layout.picture, kWell);
    if (staged) PaintStage(buffer, layout, *m_painted);
  }).Paint(dc, view);
}

// The timeline follows the pointer; the picture can be dragged away as a message.
void CanvasWindow::OnMouse(POINT point, bool pressed) {
  auto lock = m_studio->Lock();
  const std::shared_ptr<Stage> stage = m_studio->Canvas();
  if (!stage) return;
  const Layout layout(m_view.ClientBox());
  const RECT& track = layout.timeline;
  const bool onTimeline = PtInRect(&track, point);
  if (onTimeline) stage->frame = MulDiv(point.x - track.left, stage->scene.frameCount - 1, track.right - track.left);
  const DragItem item{DragKind::kMessage, stage->path};
  lock.unlock();
  if (onTimeline) m_studio->program->UpdatePrimitives(true);
  if (pressed && PtInRect(&layout.picture, point)) DragUntilDropped(MakeDragData(m_studio, {item}).Get());
}

void CanvasWindow::Export(int number, const char* folder) {
  const auto lock = m_studio->Lock();
  const std::string& call = m_studio->calls.emplace_back(Format("Window.Export(%d, \"%s\")", number, folder));
  if (!IsTextObject(folder)) m_studio->violations.push_back(call + ": the folder is not a text object");
  if (!m_studio->Canvas() || m_studio->failingMembers.contains("Window.Export")) return;
  GuardQuietly([&] { SaveMachineMessage(JoinPath(folder, Format(".%04d", number)), m_studio->Canvas()->scene); });
}

void CanvasWindow::ClearBackground() {
  const auto lock = m_studio->Lock();
  m_studio->calls.push_back("Window.ClearBackground()");
  Stage* const stage = m_studio->Canvas().get();
  if (stage && stage->activeId == stage->light.id) stage->scene.background = {};
  m_studio->Repaint();
}

}  // namespace standin
