/*
 * Reads the 768 by 512 picture that lies at a fixed place in a Photo CD file. Its rows come in
 * pairs that share their chroma; each pair is converted to red, green and blue, and the finished
 * image is rotated by the quarter turns noted in the file.
 */
#include <numbers>

#include "imagekit/codec_support.h"
#include "imagekit/formats.h"
#include "imagekit/transform.h"

namespace imagekit {
namespace {

constexpr Size kBaseSize{768, 512};
constexpr size_t kTurnsOffset = 0x0E02;
constexpr size_t kBaseOffset = 0x30000;
// Two rows of luma are followed by a half-length row of each chroma channel.
constexpr size_t kRowPairBytes = 3 * kBaseSize.width;

// The disc's colour space reaches beyond paper white; its whole range is scaled into ours.
Color ColorOfYcc(int luma, int chroma1, int chroma2) {
  constexpr double kLumaGain = 1.3584;
  // Dividing by the luma gain leaves luma unscaled. Chroma of 156 and 137 gives grey; luma 100
  // with chroma 156 and 157 gives 127, 86, 100.
  const double blue = 2.2179 / kLumaGain * (chroma1 - 156), red = 1.8215 / kLumaGain * (chroma2 - 137);
  const auto level = [luma](double offset) {
    return static_cast<uint8_t>(std::clamp(luma + offset + 0.5, 0.0, 255.0));
  };
  return {level(red), level(-0.194 * blue - 0.509 * red), level(blue)};
}

void DecodeRowPair(ByteSpan stored, int top, Image& image) {
  const int width = kBaseSize.width;
  // Luma fills bytes 0 to 1535, then each chroma row takes 384. One chroma sample serves a square
  // of four pixels.
  const ByteSpan chroma1 = stored.subspan(2 * width), chroma2 = chroma1.subspan(width / 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < width; ++x)
      ColorOfYcc(stored[y * width + x], chroma1[x / 2], chroma2[x / 2]).Put(image.Pixel(x, top + y));
}

}  // namespace

Image ReadPCD(ByteSource& source) {
  Require(GetImageFileType(source) == FileType::kPhotoCD);
  const size_t baseBytes = kRowPairBytes * kBaseSize.height / 2;
  const Bytes file = ReadStart(source, kBaseOffset + baseBytes);
  ByteReader reader(file);
  reader.Seek(kTurnsOffset);
  const int turnsToTheLeft = reader.Byte() & 3;
  reader.Seek(kBaseOffset);
  RequireBacking(reader, baseBytes);

  Image image(kBaseSize, 24);
  for (int y = 0; y < image.Height(); y += 2) DecodeRowPair(reader.Take(kRowPairBytes), y, image);
  return RotateImage(image, -turnsToTheLeft * std::numbers::pi / 2, kBlack, Sampling::kNearest);
}

}  // namespace imagekit
