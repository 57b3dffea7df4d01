#include "browser/remote/tavrix_pictures.h"

#include "framework/error.h"
#include "framework/file.h"
#include "framework/scope.h"
#include "imagekit/color.h"
#include "imagekit/jpeg.h"
#include "imagekit/resize.h"
#include "imagekit/transform.h"
#include "media/imaging/image_format.h"

namespace {

constexpr int kJpegQuality = 95;

std::optional<Bytes> Encode(const imagekit::Image& still, const std::string& name) {
  switch (TraitsOf(FormatFromExtension(name)).type) {
    case imagekit::FileType::kTGA: return imagekit::WriteTGA(still);
    case imagekit::FileType::kTIFF: return imagekit::WriteTIFF(still);
    case imagekit::FileType::kJPEG: return imagekit::WriteJPEG(still, {.quality = kJpegQuality});
    case imagekit::FileType::kBMP: return imagekit::WriteBMP(imagekit::ToRGB(still));
    default: return std::nullopt;
  }
}

struct CanvasFormat {
  double aspect;
  long width;
  long height;
};

std::optional<CanvasFormat> FormatOf(const CTamsoScene& scene) {
  const auto resolution = scene.GetResolution();
  if (!resolution) return std::nullopt;
  const double aspect = resolution->GetAspectRatio();
  const auto size = resolution->GetSize();
  if (!size) return std::nullopt;
  return CanvasFormat{aspect, size->GetWidth(), size->GetHeight()};
}

void SetFormat(CTamsoCanvas& canvas, const CanvasFormat& format) {
  canvas.SetPixelAspect(format.aspect);
  canvas.SetResolution(format.width, format.height);
  canvas.Update();
}

// The host's block does not outlast the next change of the canvas.
imagekit::Image CopyPixels(const CTamsoImage& image) {
  const HostPixels pixels = image.GetImageData();
  if (pixels.bytes.empty()) return {};
  return {Bytes(pixels.bytes.begin(), pixels.bytes.end()), {pixels.width, pixels.height}, 32};
}

imagekit::Image CopyPixelsAt(CTamsoCanvas& canvas, const CTamsoImage& image, imagekit::Size size,
                             const CanvasFormat& former) {
  imagekit::Image copy;
  try {
    SetFormat(canvas, {1.0, size.width, size.height});
    copy = CopyPixels(image);
  } catch (...) {
    GuardQuietly([&] { SetFormat(canvas, former); });
    throw;
  }
  SetFormat(canvas, former);
  return copy;
}

// An upload does not tell its size, so the server would misread a picture of any other than its own.
imagekit::Image ToStill(imagekit::Image hostPixels, imagekit::Size size) {
  if (hostPixels.IsEmpty()) return hostPixels;
  imagekit::FlipVertical(hostPixels);
  imagekit::SwapRedBlue32(hostPixels.Pixels());
  return hostPixels.GetSize() == size ? std::move(hostPixels) : imagekit::ResizeBicubic(hostPixels, size);
}

}  // namespace

void InvertAlpha(imagekit::Image& still) {
  const std::span<uint8_t> pixels = still.Pixels();
  for (size_t alpha = 3; alpha < pixels.size(); alpha += 4) pixels[alpha] = 255 - pixels[alpha];
}

bool WriteStillFile(const imagekit::Image& still, const std::string& path, const std::string& otherExtension) {
  std::optional<Bytes> contents;
  imagekit::Attempt([&] {
    contents = Encode(still, path);
    if (!contents) contents = Encode(still, path + otherExtension);
  });
  return contents && ReplaceFileWith(path, *contents);
}

void ImportStillFile(CTamsoApplication& host, const std::string& path, ImportKind kind, const std::string& name) {
  const auto canvas = host.GetActiveCanvas();
  const auto scene = canvas ? canvas->GetScene() : nullptr;
  if (!scene) return;
  const ScopeExit deleteFile([&path] { DeleteFile(path.c_str()); });
  scene->ImportFile(kind, path);
  if (const auto object = kind == ImportKind::kObject ? scene->GetActiveObject() : nullptr) object->SetName(name);
}

imagekit::Image CaptureCanvas(CTamsoApplication& host, imagekit::Size size) {
  const auto canvas = host.GetActiveCanvas();
  const auto scene = canvas ? canvas->GetScene() : nullptr;
  const std::optional<CanvasFormat> former = scene ? FormatOf(*scene) : std::nullopt;
  const auto image = former ? scene->BackgroundImage() : nullptr;
  return image ? ToStill(CopyPixelsAt(*canvas, *image, size, *former), size) : imagekit::Image();
}
