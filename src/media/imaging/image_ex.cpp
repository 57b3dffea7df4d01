/*
 * Holds one picture and converts, resizes, combines and turns it by means of the kit's image
 * functions. Local helpers choose the algorithm by depth and method; the class adds status codes
 * and the picture's state. Operations that build a new picture go through DeriveFrom, which
 * computes the result first, installs it with SetImage and carries the source's origin over.
 * Overlay, Fill and Flip change the pixels in place instead, and so leave that state alone.
 */
#include "media/imaging/image_ex.h"

#include <algorithm>

#include "imagekit/draw.h"
#include "imagekit/palette.h"
#include "imagekit/resize.h"
#include "imagekit/transform.h"

using namespace imagekit;

namespace {

// The low byte comes first: 0x000080FF gives 0xFF, 0x80, 0x00, and the top byte is dropped. At 1
// bit, every nonzero colour means palette entry 1.
Color ToColor(const Image& image, uint32_t color) {
  if (image.Depth() == 1) return PaddedPalette(image)[color != 0];
  return {static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8), static_cast<uint8_t>(color >> 16)};
}

Image To8Bit(const Image& image) {
  if (image.Depth() == 8) return image;
  Image indexed = image.Depth() == 1 ? UnpackPixels(image) : QuantizeToPalette(image);
  indexed.SetPalette(PaddedPalette(indexed));
  return indexed;
}

Image DarkMask(const Image& image, int threshold) {
  Image mask = MarkDarkPixels(image, threshold);
  mask.SetPalette({kBlack, kWhite});
  return mask;
}

// Only the two averaging methods depend on the direction. kBilinear, kNearest and unnamed numbers
// end at the triangle.
Kernel KernelFor(ResampleMethod method, bool reducing) {
  switch (method) {
    case ResampleMethod::kAverageOrBilinear: return reducing ? Kernel::kBox : Kernel::kTriangle;
    case ResampleMethod::kAverageOrBicubic: return reducing ? Kernel::kBox : Kernel::kCatmullRom;
    case ResampleMethod::kBicubic:
    case ResampleMethod::kCatmullRom: return Kernel::kCatmullRom;
    case ResampleMethod::kLanczos3: return Kernel::kLanczos3;
    case ResampleMethod::kMitchell: return Kernel::kMitchell;
    default: return Kernel::kTriangle;
  }
}

// The rarer value is the writing, which the threshold favours.
Image ReduceKeepingStrokes(const Image& image, Size size) {
  // With 1,000 set and 9,000 clear bits the threshold is 64, which helps the set bits survive;
  // equal counts take 192.
  const BitCounts counts = Count1BitPixels(image);
  return Reduce1BitThreshold(image, size, counts.set < counts.clear ? 64 : 192);
}

Image Resampled(const Image& image, Size size, ResampleMethod method) {
  if (size == image.GetSize()) return image;
  const bool reducing = size.FitsIn(image.GetSize());
  const bool averaging = reducing && method == ResampleMethod::kAverageOrBilinear;
  // The depth decides before the method: at 1 bit even kNearest goes to Resize1Bit, and at 8 bits
  // KernelFor is not consulted.
  if (image.Depth() == 1) return averaging ? ReduceKeepingStrokes(image, size) : Resize1Bit(image, size);
  if (method == ResampleMethod::kNearest) return ResizeNearest(image, size);
  if (image.Depth() == 8) return averaging ? ReducePalette8Bit(image, size) : ResizePalette8Bit(image, size);
  return ResizeWithFilter(image, size, KernelFor(method, reducing));
}

// Not by way of the picture's own palette, which lacks the shades that thin strokes fade to.
Image ResampledToRgb(const Image& image, Size size, ResampleMethod method) {
  // Neither case blends pixels, so no shade is lost by converting to RGB afterwards.
  if (size == image.GetSize() || method == ResampleMethod::kNearest) return ToRGB(Resampled(image, size, method));
  Image resized = ResizeWithFilter(image, size, KernelFor(method, size.FitsIn(image.GetSize())));
  return resized.Depth() == 24 ? std::move(resized) : ToRGB(resized);
}

Image CentredOnWhite(Image picture, Size box) {
  if (picture.GetSize() == box) return picture;
  Image canvas(box, 24);
  FillRect(canvas, {}, box, kWhite);
  // A 100 by 75 picture in a 100 by 100 box starts at row 12, leaving 13 white rows below.
  OverlayImage(canvas, picture, {(box.width - picture.Width()) / 2, (box.height - picture.Height()) / 2}, 1.0);
  return canvas;
}

}  // namespace

// Drops what was true only of the former pixels, but not m_origin: format, page and resolution
// outlast even Free.
void CISImageEx::SetImage(Image image) {
  m_image = std::move(image);
  m_asLoaded = false;
  m_fullSize.reset();
}

template <class Make>
Status CISImageEx::DeriveFrom(const CISImageEx& source, Make make) {
  if (source.IsEmpty()) return kBadArgument;
  return Attempt([&] {
    // The new picture is finished before anything is assigned, so make may read this very object,
    // and if it raises the old picture stands.
    SetImage(make());
    m_origin = source.m_origin;
  });
}

Status CISImageEx::Create(int width, int height, int bitsPerPixel) {
  Free();
  return Attempt([&] { SetImage(Image({width, height}, bitsPerPixel)); });
}

Status CISImageEx::AttachBuffer(Bytes pixels, int width, int height, int bitsPerPixel, Palette palette) {
  Free();
  if (pixels.empty()) return kBadArgument;
  return Attempt([&] { SetImage(Image(std::move(pixels), {width, height}, bitsPerPixel, std::move(palette))); });
}

std::optional<Image> CISImageEx::DetachBuffer(bool swapRedBlue) {
  std::optional<Image> detached;
  if (!IsEmpty() && !m_asLoaded) detached = std::move(m_image);
  if (detached && swapRedBlue && detached->Depth() == 24) SwapRedBlue24(detached->Pixels());
  Free();
  return detached;
}

Status CISImageEx::Copy(const CISImageEx& source) {
  return Attempt([&] {
    *this = CISImageEx(source);
    // Without this, a copy of a picture marked as loaded could not be detached.
    m_asLoaded = false;
  });
}

Status CISImageEx::TakeOver(CISImageEx& source) {
  if (source.IsEmpty()) return kBadArgument;
  CISImageEx taken = std::move(source);
  // Moving leaves the mark, the full size and the origin behind in the source, so it is reset to a
  // default picture.
  source = {};
  taken.m_saveResolution = m_saveResolution;
  *this = std::move(taken);
  return kOk;
}

Status CISImageEx::CopyTo24Bit(CISImageEx& target) const {
  return target.DeriveFrom(*this, [this] { return ToRGB(m_image); });
}

Status CISImageEx::CopyTo8Bit(CISImageEx& target) const {
  return target.DeriveFrom(*this, [this] { return To8Bit(m_image); });
}

Status CISImageEx::CopyTo1Bit(CISImageEx& target, int threshold) const {
  return target.DeriveFrom(*this,
                           [&] { return BitsPerPixel() == 1 ? m_image : PackPixels(DarkMask(m_image, threshold)); });
}

Status CISImageEx::CopyToTwoLevel(CISImageEx& target, int threshold) const {
  return target.DeriveFrom(*this, [&] { return DarkMask(m_image, threshold); });
}

Status CISImageEx::ConvertTo24Bit() { return BitsPerPixel() == 24 ? kOk : CopyTo24Bit(*this); }

Status CISImageEx::Resample(const CISImageEx& source, int width, int height, ResampleMethod method) {
  return DeriveFrom(source, [&] { return Resampled(source.m_image, {width, height}, method); });
}

Status CISImageEx::ResizeToFit(Size box, Size* fitted, ResampleMethod method) {
  if (box.width <= 0 || box.height <= 0) return kBadArgument;
  return DeriveFrom(*this, [&] {
    // The proportions come from the size in the file, not from pixels that LoadReduced has already
    // shrunk. The caller's size is written before resampling, so it can be set even when the call
    // fails.
    const Size size = FitIntoBox(FullSize(), box);
    if (fitted) *fitted = size;
    return CentredOnWhite(ResampledToRgb(m_image, size, method), box);
  });
}

Status CISImageEx::Overlay(const CISImageEx& source, int x, int y, double opacity) {
  if (IsEmpty() || source.IsEmpty()) return kBadArgument;
  if (BitsPerPixel() == 32) return kOk;
  // One bit cannot hold a blend, so the opacity is ignored there.
  return Attempt([&] { OverlayImage(m_image, source.m_image, {x, y}, BitsPerPixel() == 1 ? 1.0 : opacity); });
}

Status CISImageEx::Fill(uint32_t color) {
  if (IsEmpty()) return kBadArgument;
  if (BitsPerPixel() == 1) {
    std::ranges::fill(m_image.Pixels(), color ? 0xFF : 0);
  } else {
    FillRect(m_image, {}, m_image.GetSize(), ToColor(m_image, color));
  }
  return kOk;
}

Status CISImageEx::Rotate(double angle, uint32_t fillColor, bool plain) {
  // Returns before DeriveFrom, so a loaded picture keeps its mark and full size.
  if (angle == 0) return kOk;
  return DeriveFrom(*this, [&] {
    return RotateImage(m_image, angle, ToColor(m_image, fillColor), plain ? Sampling::kNearest : Sampling::kBilinear);
  });
}

Status CISImageEx::Flip(FlipKind kind) {
  if (kind == FlipKind::kNone) return kOk;
  if (IsEmpty()) return kBadArgument;
  return Attempt([&] { kind == FlipKind::kLeftRight ? FlipHorizontal(m_image) : FlipVertical(m_image); });
}
