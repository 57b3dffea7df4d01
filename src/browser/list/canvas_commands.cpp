#include "browser/list/canvas_commands.h"

#include "browser/dialogs/save_canvas_dialog.h"
#include "browser/list/extract_graphics.h"
#include "framework/error.h"
#include "framework/file.h"
#include "framework/path.h"
#include "framework/scope.h"
#include "media/imaging/orrelan_files.h"
#include "media/tags/canvas_tags.h"
#include "media/util/file_names.h"
#include "media/util/threads.h"
#include "resources/names.h"
#include "resources/resource.h"

namespace {

constexpr long kLastClipFrame = 149;

// Without a path the thumbnails go to the canvas's own message, as the content kinds always do.
bool WriteCanvasTags(const CTamsoApplication& host, std::optional<std::string> path) {
  const bool written = WriteThumbnailsTag(host, std::move(path)).has_value();
  WriteContentKindsTag(host);
  return written;
}

bool UpdateHostMessage(CTamsoApplication& host, const std::string& path) {
  const std::optional<FileStatus> before = GetFileStatus(path);
  const bool opened = before && GuardQuietly([&] { host.Open(path); });
  if (!PumpWaitingMessages() || !opened) return false;
  const ScopeExit keepDates([&] { SetFileTimes(path, *before); });
  return WriteCanvasTags(host, std::nullopt);
}

bool UpdateOrrelanMessage(CTamsoApplication& host, const std::string& path) {
  if (!IsOrrelanMessageName(path) || !HostReadsOrrelanType(GetOrrelanFileType(path).value_or(0))) return false;
  bool opened = false;
  GuardQuietly([&] { opened = host.ReadOrrelan(path); });
  return PumpWaitingMessages() && opened && WriteCanvasTags(host, path);
}

// Whether the scene has a background-clip object. One that is new gets its times too.
bool AssignClip(CTamsoCanvas& canvas, const CTamsoScene& scene, const std::string& clip, bool isNew) {
  bool found = false;
  scene.ForEachNode([&](CTamsoObject& node) {
    const auto properties = node.ClipProperties();
    if (!properties) return;
    properties->SetValue(kFileNameProperty, COleVariant(clip));
    properties->SetValue(kLastRenderProperty, COleVariant("-1"));
    if (isNew) {
      node.SetInTime(0);
      node.SetOutTime(kLastClipFrame);
    }
    canvas.Update();
    found = true;
  });
  return found;
}

}  // namespace

bool CanvasCommands::Run(UINT command) {
  switch (command) {
    case ID_UPDATE_THUMBNAILS: OnMakeThumbnails(); return true;
    case ID_SAVE_CANVAS: OnSaveCanvas(); return true;
    case ID_EXTRACT_GRAPHICS: OnExtractGraphics(); return true;
    case ID_CLIP_TO_BACKGROUND: OnSetClipToBackground(); return true;
    default: return false;
  }
}

void CanvasCommands::OnMakeThumbnails() {
  CTamsoApplication& host = m_document.Host();
  for (const std::string& path : m_list.SelectedFiles()) {
    const bool written = IsTamsoMessageFile(path) ? UpdateHostMessage(host, path) : UpdateOrrelanMessage(host, path);
    if (!m_list.View().Handle() || !PumpWaitingMessages()) return;
    // The operator may have gone on to another folder meanwhile.
    const bool shown = IsSameFolder(path, JoinPath(m_list.ShownFolder(), {}));
    IThumbnailPane* const pane = shown ? m_document.Frame().GetImageView() : nullptr;
    if (written && pane) pane->UpdateFile(path);
  }
}

void CanvasCommands::OnSaveCanvas() {
  CSaveCanvasDialog dialog(m_list.View(), m_document, m_list.ShownFolder());
  if (const auto path = m_list.FirstSelectedPath()) dialog.SetTarget(*path);
  dialog.DoModal();
}

void CanvasCommands::OnExtractGraphics() {
  const std::vector<std::string> paths = m_list.SelectedFiles();
  CExtractGraphicsDialog dialog(m_list.View(), m_list.ShownFolder());
  if (dialog.DoModal() != IDOK) return;
  for (const std::string& path : paths) {
    if (m_list.View().Handle() && IsTamsoMessageFile(path))
      ExtractGraphics(m_document.Host(), path, dialog.GetValues());
  }
}

void CanvasCommands::OnSetClipToBackground() {
  const auto clip = m_list.FirstSelectedPath();
  const auto canvas = clip ? m_document.Host().GetActiveCanvas() : nullptr;
  const auto scene = canvas ? canvas->GetScene() : nullptr;
  if (!scene || AssignClip(*canvas, *scene, *clip, false)) return;
  scene->ProxyBasedPrimitive("Background Clip", kPluginProgId, kClipObjectKind);
  AssignClip(*canvas, *scene, *clip, true);
}
