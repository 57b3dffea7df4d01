/*
 * Writes two looping 60-frame AVI clips: a bay that blends from dusk to dawn and back, and a
 * black-and-white disc whose file name is derived from that of the first clip. Both go through one
 * frame loop and differ only in the function that gives the colour of a pixel.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/error.h"
#include "framework/path.h"
#include "imagekit/bitmap.h"
#include "media/clips/avi_writer.h"
#include "media/clips/clip_names.h"
#include "standins/host/rendering.h"
#include "standins/samples/samples.h"

namespace standin {
namespace {

constexpr int kWidth = 360, kHeight = 270, kFrames = 60;

void WriteClip(const std::string& path, const std::function<uint32_t(int x, int y, double swing)>& pixelAt) {
  std::unique_ptr<AviWriter> writer = OpenAviWriter(path, 33);
  for (int frame = 0; frame < kFrames; ++frame) {
    // From 0 to 1 and back, so that the clip loops without a jump.
    const double swing = (1 - std::cos(2 * std::numbers::pi * frame / kFrames)) / 2;
    const Picture picture = Picture::Generate(kWidth, kHeight, [&](int x, int y) { return pixelAt(x, y, swing); });
    const UniqueBitmap bitmap = imagekit::PixelsToBitmap(picture.ToBytes("BGR"), {kWidth, kHeight});
    // The compression call takes a bitmap, so it waits for the first frame, and it runs before
    // that frame is added.
    if (frame == 0) ThrowIfFailed(SetAviWriterCompression(writer.get(), bitmap.get(), kMotionJpegCompression));
    ThrowIfFailed(AddAviWriterFrame(writer.get(), bitmap.get()));
  }
  ThrowIfFailed(CloseAviWriter(std::move(writer)));
}

// A soft disc that opens and closes.
uint32_t Iris(int x, int y, double swing) {
  const int dx = x - kWidth / 2, dy = y - kHeight / 2;
  // The edge is 20 pixels wide. At swing 0 the disc is white up to radius 90 and black from 110;
  // at swing 1 the radii are 180 and 200, past the 135 pixels of half the height.
  const double inside = 110 + 90 * swing - std::sqrt(dx * dx + dy * dy);
  return Blend(0x000000, 0xFFFFFF, std::clamp(inside / 20, 0.0, 1.0));
}

}  // namespace

void WriteSampleClips(const std::string& folder) {
  // Both views are drawn once at the clip's size, so that a frame only has to blend them.
  const Picture dawn = Landscape(Daytime::kDawn, kWidth, kHeight), dusk = Landscape(Daytime::kDusk, kWidth, kHeight);
  const std::string path = JoinPath(folder, "Bay from dusk to dawn.avi");
  WriteClip(path, [&](int x, int y, double swing) { return Blend(dusk.At(x, y), dawn.At(x, y), swing); });
  WriteClip(*GetMatteFileName(path, false), Iris);
}

}  // namespace standin
