#pragma once

#include <string>

#include "imagekit/formats.h"

// A file type together with the depth at which it is loaded and saved.
enum class ImageFormat {
  kJpeg = 0,
  kJpegGrey = 1,
  kBmp = 2,
  kBmpPalette = 3,
  kPcx = 4,
  kPcxPalette = 5,
  kPng = 6,
  kPngPalette = 7,
  kTiff = 8,
  kTiffPalette = 9,
  kTga = 10,
  kTgaPalette = 11,
  kWmf = 12,
  kEmf = 13,
  kPsd = 14,
  kPsdPalette = 15,
  kWbmp = 16,
  kTiff1Bit = 17,
  kPng1Bit = 18,
  kBmp1Bit = 19,
  kPhotoCd = 20,
  kNone = 21,  // as an argument: go by the content or the name
};

struct FormatTraits {
  imagekit::FileType type = imagekit::FileType::kUnknown;
  int depth = 0;  // of the loaded picture

  bool IsMetafile() const { return type == imagekit::FileType::kWMF || type == imagekit::FileType::kEMF; }
};
FormatTraits TraitsOf(ImageFormat format);

ImageFormat FormatFromExtension(std::string_view name);
// By the content, and by the name when the content tells nothing.
ImageFormat DetectFormat(ByteSource& source, std::string_view name, int page = 0);
ImageFormat DetectFormat(const std::string& path);

// Raises like the kit. A type that has no header to ask gives the defaults.
imagekit::Dimensions ProbeImage(imagekit::FileType type, ByteSource& source, int page);
