// The parts of the image wrapper that need Windows: files and metafiles.
#include "framework/file.h"
#include "imagekit/color.h"
#include "imagekit/metafile.h"
#include "media/imaging/image_ex.h"

using namespace imagekit;

namespace {

// Any format but kWmf is written as EMF, so the caller tests IsMetafile first.
Bytes EncodeMetafile(const Image& image, ImageFormat format) {
  return (format == ImageFormat::kWmf ? WriteWMF : WriteEMF)(ToRGB(image));
}

}  // namespace

ImageFormat DetectFormat(const std::string& path) {
  std::optional<CFile> file = CFile::Open(path);
  return file ? DetectFormat(*file, path) : ImageFormat::kNone;
}

Status CISImageEx::LoadFile(const std::string& path, ImageFormat format, int page) {
  return LoadFromPath(path, {format, page});
}

Status CISImageEx::LoadReduced(const std::string& path, Size box) { return LoadFromPath(path, {.box = box}); }

Status CISImageEx::LoadFromPath(const std::string& path, LoadRequest request) {
  if (path.empty()) return kCannotOpen;
  std::optional<CFile> file = CFile::Open(path);
  if (file && request.format == ImageFormat::kNone) request.format = DetectFormat(*file, path, request.page);
  // Tested before the file, so a path that does not open gives kBadArgument when the format was to
  // be detected, and kCannotOpen when it was named.
  if (request.format == ImageFormat::kNone) return kBadArgument;
  if (!file) return kCannotOpen;

  return Attempt([&] {
    // Lives until the lambda ends, so it spans the whole decoding and is released when that
    // raises.
    const LoadBudget budget(LimitOf(request));
    if (!TraitsOf(request.format).IsMetafile()) return Decode(*file, request);
    AdoptLoaded(ReadMetafileImage(*file), request.format);
    m_origin.page = 0;
  });
}

Status CISImageEx::SaveFile(const std::string& path, ImageFormat format) const {
  if (IsEmpty()) return kBadArgument;
  if (format == ImageFormat::kNone) format = FormatFromExtension(path);
  return Attempt([&] {
    // The contents are complete before the path is touched, so a failed encoding leaves an
    // existing file as it was.
    const Bytes contents = TraitsOf(format).IsMetafile() ? EncodeMetafile(m_image, format) : Encode(format);
    Require(ReplaceFileWith(path, contents), kCannotWrite);
  });
}

std::optional<Image> LoadImagePixels(const std::string& path, bool swapRedBlue) {
  CISImageEx loaded, pixels;
  // DetachBuffer gives nothing for a picture still marked as loaded, so the pixels pass through a
  // second one, even when they already have 24 bits.
  if (loaded.LoadFile(path) != kOk || loaded.CopyTo24Bit(pixels) != kOk) return std::nullopt;
  return pixels.DetachBuffer(swapRedBlue);
}
