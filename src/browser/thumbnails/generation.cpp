/*
 * Turns a file into a thumbnail by its kind: pictures embedded in a message, a reduced image, a
 * frame of a clip or a ready-made grey thumbnail. Sources that may have another size go through
 * Fit, and single pictures end in ThumbnailOf, which checks their size. Failures come back as an
 * empty optional or a null thumbnail, and only messages and images also report a status.
 */
#include "browser/thumbnails/generation.h"

#include "imagekit/jpeg.h"
#include "media/clips/clip_player.h"
#include "media/imaging/image_ex.h"
#include "media/imaging/orrelan_files.h"
#include "media/tags/file_tags.h"

namespace {

using Status = MadeThumbnail::Status;

std::optional<Bytes> PixelsOf(std::optional<imagekit::Image> image) {
  if (!image) return std::nullopt;
  return std::move(*image).TakePixels();
}

std::optional<Bytes> Fit(CISImageEx image) {
  if (image.ResizeToFit(kThumbnailSize) != imagekit::kOk) return std::nullopt;
  return PixelsOf(image.DetachBuffer(true));
}

MadeThumbnail MakeForMessage(const std::string& path) {
  const MessageThumbnails tag = ReadMessageThumbnails(path);
  Thumbnail thumbnail;
  // A JPEG that does not decode is skipped, so one good picture is enough for success.
  for (const Bytes& jpeg : tag.jpegs) {
    if (std::optional<Bytes> picture = DecodeJpegThumbnail(jpeg)) thumbnail.pictures.push_back(std::move(*picture));
  }
  // The tag's status is cast as it is, so its numbers must agree with those of
  // MadeThumbnail::Status.
  if (thumbnail.pictures.empty()) return {static_cast<Status>(tag.status)};
  return {Status::kOk, std::make_shared<Thumbnail>(std::move(thumbnail))};
}

MadeThumbnail MakeForImage(const std::string& path) {
  CISImageEx image;
  if (image.LoadReduced(path, kThumbnailSize) != imagekit::kOk) return {Status::kBadImage};
  const SharedThumbnail thumbnail = ThumbnailOf(Fit(std::move(image)));
  return {thumbnail ? Status::kOk : Status::kBadImage, thumbnail};
}

PictureArea ToArea(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

SharedThumbnail MakeForClip(const std::string& path) {
  ClipPlayer player;
  if (!player.OpenFile(path)) return nullptr;
  auto frame = player.GrabFrame(kThumbnailSize.width, kThumbnailSize.height, 3, PlayOverlay::kWith);
  // The overlay becomes the hot spot and the picture's own rectangle the video area, in the order
  // of ThumbnailOf's parameters.
  return frame ? ThumbnailOf(std::move(frame->pixels), ToArea(frame->overlay), ToArea(frame->picture)) : nullptr;
}

}  // namespace

MadeThumbnail MakeFileThumbnails(FileKind kind, const std::string& path) {
  switch (kind) {
    case FileKind::kMessage: return MakeForMessage(path);
    case FileKind::kImage: return MakeForImage(path);
    case FileKind::kClip: return {.thumbnail = MakeForClip(path)};
    case FileKind::kGreyThumbnail:
      return {.thumbnail = ThumbnailOf(PixelsOf(LoadOrrelanThumbnail(path, kThumbnailSize)))};
    default: return {};
  }
}

std::optional<Bytes> DecodeJpegThumbnail(ByteSpan jpeg) {
  MemorySource source(jpeg);
  std::optional<Bytes> picture;
  // The picture stays empty when the attempt breaks off before the assignment. The budget lives
  // until the end of the lambda, so it spans both decoding and fitting.
  imagekit::Attempt([&] {
    const imagekit::LoadBudget budget(imagekit::ReducedLoadLimit());
    picture = FitPicture(imagekit::ReadJPEG(source, kThumbnailSize));
  });
  return picture;
}

std::optional<Bytes> FitPicture(imagekit::Image image) { return Fit(CISImageEx(std::move(image))); }

SharedThumbnail ThumbnailOf(std::optional<Bytes> picture, PictureArea hotSpot, PictureArea videoRect) {
  // Code that stores pictures copies kPictureRowBytes for each row without looking at the size, so
  // a buffer of another length must not get through. The grey thumbnails, which skip Fit, depend
  // on this test.
  if (!picture || picture->size() != kPictureBytes) return nullptr;
  Thumbnail thumbnail{{}, hotSpot, videoRect};
  thumbnail.pictures.push_back(std::move(*picture));
  return std::make_shared<Thumbnail>(std::move(thumbnail));
}
