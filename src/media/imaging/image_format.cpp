/*
 * Decides which format a file has, and what type and depth each format number stands for.
 * DetectFormat asks the contents first and the name second, probes the colours, and lets FormatFor
 * pick the row of kTraits that fits both. Row numbers are the values of ImageFormat, so reordering
 * the table changes what each format means.
 */
#include "media/imaging/image_format.h"

#include <algorithm>

#include "framework/path.h"
#include "imagekit/jpeg.h"

using imagekit::ColorKind;
using enum imagekit::FileType;

namespace {

// By format number.
constexpr FormatTraits kTraits[] = {
    {kJPEG, 24}, {kJPEG, 8},  {kBMP, 24}, {kBMP, 8},  {kPCX, 24}, {kPCX, 8},  {kPNG, 32},
    {kPNG, 8},   {kTIFF, 24}, {kTIFF, 8}, {kTGA, 32}, {kTGA, 8},  {kWMF, 24}, {kEMF, 24},
    {kPSD, 24},  {kPSD, 8},   {kWBMP, 8}, {kTIFF, 1}, {kPNG, 1},  {kBMP, 1},  {kPhotoCD, 24},
};

// PhotoCD has no extension here, so a name does not lead to it.
constexpr std::pair<std::string_view, ImageFormat> kExtensions[] = {
    {".bmp", ImageFormat::kBmp},  {".wbmp", ImageFormat::kWbmp}, {".wbm", ImageFormat::kWbmp},
    {".tga", ImageFormat::kTga},  {".jpeg", ImageFormat::kJpeg}, {".jpg", ImageFormat::kJpeg},
    {".tif", ImageFormat::kTiff}, {".tiff", ImageFormat::kTiff}, {".pcx", ImageFormat::kPcx},
    {".png", ImageFormat::kPng},  {".wmf", ImageFormat::kWmf},   {".emf", ImageFormat::kEmf},
    {".psd", ImageFormat::kPsd},
};

// The format of that type with the least depth that holds such colours.
ImageFormat FormatFor(imagekit::FileType type, ColorKind colors) {
  // An indexed PNG needs 8: the 32-bit row suits first, the 8-bit row then replaces it, and the
  // 1-bit row is too shallow. A true-colour one stays at 32.
  const int needed = colors == ColorKind::kTwoLevel ? 1 : colors == ColorKind::kIndexed ? 8 : 24;
  ImageFormat best = ImageFormat::kNone;
  for (int number = 0; const FormatTraits& traits : kTraits) {
    // WBMP is listed at 8 bits and taken whatever the probe says, true colour included.
    const bool suits = traits.type == type && (traits.depth >= needed || type == kWBMP);
    if (suits && (best == ImageFormat::kNone || traits.depth < TraitsOf(best).depth)) best = ImageFormat{number};
    ++number;
  }
  return best;
}

}  // namespace

FormatTraits TraitsOf(ImageFormat format) {
  const auto number = static_cast<size_t>(format);
  // A negative number turns into a huge size_t and so fails the same test.
  return number < std::size(kTraits) ? kTraits[number] : FormatTraits{};
}

ImageFormat FormatFromExtension(std::string_view name) {
  for (const auto& [extension, format] : kExtensions)
    if (HasExtension(name, extension)) return format;
  return ImageFormat::kNone;
}

ImageFormat DetectFormat(ByteSource& source, std::string_view name, int page) {
  imagekit::FileType type = kUnknown;
  imagekit::Attempt([&] { type = imagekit::GetImageFileType(source); });
  if (type == kUnknown) type = TraitsOf(FormatFromExtension(name)).type;

  // Stands when the probe raises, so the greatest depth is asked for when the colours are not
  // known.
  ColorKind colors = ColorKind::kTrueColor;
  imagekit::Attempt([&] { colors = ProbeImage(type, source, page).colors; });
  return FormatFor(type, colors);
}

imagekit::Dimensions ProbeImage(imagekit::FileType type, ByteSource& source, int page) {
  switch (type) {
    case kJPEG: return imagekit::GetJPEGDimensions(source);
    case kBMP: return imagekit::GetBMPDimensions(source);
    case kPCX: return imagekit::GetPCXDimensions(source);
    case kPNG: return imagekit::GetPNGDimensions(source);
    case kTIFF: return imagekit::GetTIFFDimensions(source, page);
    case kTGA: return imagekit::GetTGADimensions(source);
    case kPSD: return imagekit::GetPSDDimensions(source);
    case kWBMP: return imagekit::GetWBMPDimensions(source);
    // Metafiles and PhotoCD end here, with default dimensions.
    default: return {};
  }
}
