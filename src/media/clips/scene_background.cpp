#include "media/clips/scene_background.h"

#include <cstring>

#include "framework/file.h"
#include "media/clips/frame_file.h"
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

// Whole rows at a time: a swap byte by byte would cost as much as writing the file.
void TurnRowsOver(Image& frame) {
  const size_t stride = frame.Stride();
  Bytes row(stride);
  uint8_t* top = frame.Pixels().data();
  uint8_t* bottom = top + stride * (frame.Height() - 1);
  for (; top < bottom; top += stride, bottom -= stride) {
    std::memcpy(row.data(), top, stride);
    std::memcpy(top, bottom, stride);
    std::memcpy(bottom, row.data(), stride);
  }
}

// A 32-bit Targa file holds blue, green, red and alpha rows bottom-up: the frame's own bytes, once its rows are turned
// over where they lie. Copying it into a file image would cost a fresh block of its size, which under Wine costs more
// than the write.
bool WriteAsTarga(const std::string& path, Image& frame) {
  const std::optional<Bytes> header = TargaHeader(frame.GetSize(), 32);
  if (!header || frame.Depth() != 32) return false;
  TurnRowsOver(frame);
  // The file is scratch, made anew under a name claimed for it, and read only once it is whole.
  std::optional<CFile> file = CFile::Open(path, CFile::Mode::kCreate);
  return file && file->Write(*header) && file->Write(frame.Pixels());
}

void ImportAsFile(CTamsoScene& scene, Image& frame) {
  const ClaimedScratchFile file(kBackgroundFile);
  if (file.IsOurs() && WriteAsTarga(file.Path(), frame))
    scene.ImportFile(ImportKind::kBackgroundSizedToFit, file.Path());
}

}  // namespace

std::optional<imagekit::Size> SceneSize(const CTamsoScene& scene) {
  const auto resolution = scene.GetResolution();
  const auto hostSize = resolution ? resolution->GetSize() : nullptr;
  if (!hostSize) return std::nullopt;
  return imagekit::Size{hostSize->GetWidth(), hostSize->GetHeight()};
}

std::optional<Image> GrabForScene(ClipPlayer& player, const CTamsoScene& scene) {
  const std::optional<imagekit::Size> size = SceneSize(scene);
  return size ? GrabImage(player, *size) : std::nullopt;
}

void SetSceneBackground(CTamsoScene& scene, Image& frame, FileAlpha alpha, bool asFile) {
  if (!asFile) return scene.SetBackgroundRGBA(frame.Width(), frame.Height(), "BGRA", frame.Pixels());
  if (alpha == FileAlpha::kInverted) InvertAlpha(frame);
  ImportAsFile(scene, frame);
}

// The host's command clears the background only while the light is selected.
void ClearSceneBackground(CTamsoScene& scene, HWND hostMessageWindow) {
  const auto active = scene.GetActiveObject();
  const std::string formerSelection = active ? active->GetName() : "";
  scene.Select("Global Light");
  SendMessage(hostMessageWindow, WM_COMMAND, ID_HOST_CLEAR_BACKGROUND, 0);
  if (!formerSelection.empty()) scene.Select(formerSelection);
}
