#include "media/clips/scene_background.h"

#include "framework/file.h"
#include "media/clips/frame_file.h"
#include "module/options/options.h"
#include "resources/names.h"
#include "resources/resource.h"

using imagekit::Image;

namespace {

// A lock around the one file would be held during a host call, which may itself wait for the interface thread or render
// again, so whoever finds the file in use takes a spare.
constexpr ClaimedScratchFile::Names kBackgroundFile{kClipBackgroundClaimFormat, fixed_path::kClipBackground,
                                                    fixed_path::kSpareClipBackground};

void InvertAlpha(Image& frame) {
  const std::span<uint8_t> bytes = frame.Pixels();
  for (size_t i = 3; i < bytes.size(); i += 4) bytes[i] = imagekit::kOpaque - bytes[i];
}

void ImportAsFile(CTamsoScene& scene, Image frame) {
  const ClaimedScratchFile file(kBackgroundFile);
  if (file.IsOurs() && WriteFrameAsTarga(file.Path(), std::move(frame)))
    scene.ImportFile(ImportKind::kBackgroundSizedToFit, file.Path());
}

}  // namespace

std::optional<Image> GrabForScene(ClipPlayer& player, const CTamsoScene& scene) {
  const auto resolution = scene.GetResolution();
  const auto hostSize = resolution ? resolution->GetSize() : nullptr;
  if (!hostSize) return std::nullopt;
  return GrabImage(player, {hostSize->GetWidth(), hostSize->GetHeight()});
}

void SetSceneBackground(CTamsoScene& scene, Image frame, FileAlpha alpha) {
  if (!g_options.Use1To1ForGraphicsImport)
    return scene.SetBackgroundRGBA(frame.Width(), frame.Height(), "BGRA", frame.Pixels());
  if (alpha == FileAlpha::kInverted) InvertAlpha(frame);
  ImportAsFile(scene, std::move(frame));
}

// The host's command clears the background only while the light is selected.
void ClearSceneBackground(CTamsoScene& scene, HWND hostMessageWindow) {
  const auto active = scene.GetActiveObject();
  const std::string formerSelection = active ? active->GetName() : "";
  scene.Select("Global Light");
  SendMessage(hostMessageWindow, WM_COMMAND, ID_HOST_CLEAR_BACKGROUND, 0);
  if (!formerSelection.empty()) scene.Select(formerSelection);
}
