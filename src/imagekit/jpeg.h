// JPEG, over libjpeg-turbo. Data without Huffman tables, as Motion JPEG frames come, is read with the standard ones.
// A picture whose data ends early is an error, and so is a progressive one whose AC bands come before a component's
// DC scan. What the library holds for a picture counts with the picture against the kit's limit.
#pragma once

#include <cstddef>

#include "imagekit/formats.h"

namespace imagekit {

struct JpegOptions {
  int quality = 75;
  ImageResolution resolution;
};

Dimensions GetJPEGDimensions(ByteSource& source);
// Given the box that the picture will be fitted into, this decodes at a half, a quarter or an eighth of the size when
// that still leaves enough pixels, in a fraction of the time and the memory. A progressive picture at an eighth is read
// from its DC scans alone, so that its memory does not grow with its full size; any other that would still be large
// at its fraction is reduced to the box's fit as its rows come.
Image ReadJPEG(ByteSource& source, std::optional<Size> box = {});
// An indexed picture is written as grey, and alpha is dropped.
Bytes WriteJPEG(const Image& image, const JpegOptions& options = {});

enum class PixelOrder { kGrey, kRgb, kRgba, kBgr, kBgra };

// Pixels in the caller's own memory. For bottom-up rows, `top` is the last row in memory and the stride is negative.
template <class Byte>
struct PixelRows {
  Byte* top;
  ptrdiff_t stride;
  Size size;
  PixelOrder order;
};

// For a codec, which the system calls. Decoding fails for a picture of another size, and gives opaque alpha.
bool DecodeJPEGInto(ByteSpan jpeg, const PixelRows<uint8_t>& rows) noexcept;
std::optional<Bytes> EncodeJPEG(const PixelRows<const uint8_t>& rows, const JpegOptions& options = {}) noexcept;

}  // namespace imagekit
