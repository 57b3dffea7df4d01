#include "media/clips/scene_background.h"

#include "framework/file.h"
#include "framework/text.h"
#include "media/clips/frame_file.h"
#include "module/options/options.h"
#include "resources/names.h"
#include "resources/resource.h"

using imagekit::Image;

namespace {

constexpr int kMostHandOvers = 64;

struct ClaimedPath {
  std::string path;
  UniqueHandle claim;
};

// A lock around the one file would be held during a host call, which may itself wait for the interface thread or render
// again. Whoever finds a name taken therefore goes on to the next. The mutex is never waited for: it only has to exist.
std::optional<ClaimedPath> ClaimBackgroundPath() {
  for (int number = 0; number < kMostHandOvers; ++number) {
    UniqueHandle claim(CreateMutex(nullptr, FALSE, Format(kClipBackgroundClaimFormat, number).c_str()));
    if (!claim || GetLastError() == ERROR_ALREADY_EXISTS) continue;
    return ClaimedPath{number == 0 ? fixed_path::kClipBackground : Format(fixed_path::kSpareClipBackground, number),
                       std::move(claim)};
  }
  return std::nullopt;
}

void InvertAlpha(Image& frame) {
  const std::span<uint8_t> bytes = frame.Pixels();
  for (size_t i = 3; i < bytes.size(); i += 4) bytes[i] = imagekit::kOpaque - bytes[i];
}

void ImportAsFile(CTamsoScene& scene, Image frame) {
  const std::optional<ClaimedPath> claimed = ClaimBackgroundPath();
  if (!claimed) return;
  const TemporaryFile file(claimed->path);
  if (WriteFrameAsTarga(file.Path(), std::move(frame)))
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
