/*
 * Holds the process-wide size limit and builds images under it. Both constructors pass through
 * ImageBytes, which refuses a bad size or depth before any pixels are allocated or adopted.
 */
#include "imagekit/image.h"

#include <atomic>

namespace imagekit {
namespace {

// Relaxed access is enough, as the number guards no other data.
std::atomic<size_t> g_largestBlock = kLargestBlock;

}  // namespace

size_t LargestBlock() noexcept { return g_largestBlock.load(std::memory_order_relaxed); }
void SetLargestBlock(size_t limit) noexcept { g_largestBlock.store(limit, std::memory_order_relaxed); }

size_t RowBytes(int width, int depth) {
  const bool known = depth == 1 || depth == 8 || depth == 24 || depth == 32;
  return known ? BitsToBytes(static_cast<size_t>(width) * depth) : 0;
}

size_t ImageBytes(Size size, int depth) {
  // Sides are checked before the product, which needs 64 bits: 65535 x 65535 at 32 bits is about
  // 17 GB.
  Require(size.width > 0 && size.height > 0 && size.FitsIn({kLongestSide, kLongestSide}), kNoMemory);
  const uint64_t bytes = uint64_t{RowBytes(size.width, depth)} * size.height;
  // RowBytes gives 0 for an unknown depth, which ends here.
  Require(bytes > 0, kBadArgument);
  Require(bytes <= LargestBlock(), kNoMemory);
  return static_cast<size_t>(bytes);
}

Image::Image(Size size, int depth, Palette palette)
    : m_size(size),
      m_depth(depth),
      m_stride(RowBytes(size.width, depth)),
      m_charge(ImageBytes(size, depth)),
      m_pixels(static_cast<size_t>(m_charge.Bytes())) {
  SetPalette(std::move(palette));
}

Image::Image(Bytes pixels, Size size, int depth, Palette palette)
    : m_size(size),
      m_depth(depth),
      m_stride(RowBytes(size.width, depth)),
      m_charge(ImageBytes(size, depth)),
      m_pixels(std::move(pixels)) {
  const size_t needed = static_cast<size_t>(m_charge.Bytes());
  Require(m_pixels.size() >= needed, kBadArgument);
  // Surplus bytes are cut off, so that the pixels are exactly stride times height.
  m_pixels.resize(needed);
  SetPalette(std::move(palette));
}

void Image::SetPalette(Palette palette) {
  // Entries that no index can reach are dropped: 2 remain at most at 1 bit, 256 at 8, none at 24
  // or 32.
  const size_t reachable = IsIndexed() ? size_t{1} << m_depth : 0;
  if (palette.size() > reachable) palette.resize(reachable);
  m_palette = std::move(palette);
}

}  // namespace imagekit
