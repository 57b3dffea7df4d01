#include "media/clips/frame_file.h"

#include "framework/file.h"
#include "imagekit/color.h"
#include "imagekit/formats.h"

using namespace imagekit;

std::optional<Image> GrabImage(ClipPlayer& player, Size size) {
  std::optional<GrabbedFrame> grabbed = player.GrabFrame(size.width, size.height, 4);
  if (!grabbed) return std::nullopt;
  return Image(std::move(grabbed->pixels), size, 32);
}

bool WriteFrameAsTarga(const std::string& path, Image frame, int depth) {
  SwapRedBlue32(frame.Pixels());
  const Status status = Attempt([&] {
    if (depth == 24) frame = ToRGB(frame);
    Require(ReplaceFileWith(path, WriteTGA(frame), Durability::kCached), kCannotWrite);
  });
  return status == kOk;
}
