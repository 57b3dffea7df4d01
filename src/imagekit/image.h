// The imaging kit's picture and its way of failing. Every operation of the kit raises Error or std::bad_alloc, unless
// it is marked noexcept; Attempt turns both into a status.
#pragma once

#include <exception>
#include <new>

#include "imagekit/budget.h"

namespace imagekit {

enum Status : int {
  kOk = 0,
  kNoMemory = 1,
  kCannotOpen = 2,
  kCannotRead = 3,
  kCannotWrite = 4,
  kBadArgument = 5,
  kCancelled = 14
};

struct Error : std::exception {
  explicit Error(Status cause) : status(cause) {}
  const char* what() const noexcept override { return "The picture could not be processed."; }

  Status status;
};

inline void Require(bool condition, Status otherwise = kCannotRead) {
  if (!condition) throw Error(otherwise);
}

template <class Work>
Status Attempt(Work&& work) {
  try {
    work();
    return kOk;
  } catch (const Error& error) {
    return error.status;
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
}

// No load holds more at once, its picture, the file held whole and the codec's work space together, whatever a header
// says, and no more do all loads of the process (budget.h): we share 2 GiB with the host. It leaves room for
// 10,000 x 10,000 pixels of 24 bits.
inline constexpr size_t kLargestBlock = 320 << 20;
// The limit in force, kLargestBlock unless a fuzz target or a test has lowered it for the whole process, so as to meet
// with small inputs what a large limit meets only with large ones.
size_t LargestBlock() noexcept;
void SetLargestBlock(size_t limit) noexcept;
inline constexpr int kLongestSide = 65535;

struct Size {
  int width = 0;
  int height = 0;

  bool FitsIn(Size box) const { return width <= box.width && height <= box.height; }
  bool operator==(const Size&) const = default;
};

struct Point {
  int x = 0;
  int y = 0;
};

struct Color {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  static Color Grey(uint8_t level) { return {level, level, level}; }
  static Color At(const uint8_t* pixel) { return {pixel[0], pixel[1], pixel[2]}; }
  void Put(uint8_t* pixel) const { pixel[0] = red, pixel[1] = green, pixel[2] = blue; }
  bool operator==(const Color&) const = default;
};

inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kWhite{255, 255, 255};
inline constexpr uint8_t kOpaque = 255;

// An index beyond a palette's end shows as black.
using Palette = std::vector<Color>;
inline constexpr size_t kFullPalette = 256;

constexpr size_t BitsToBytes(size_t bits) { return (bits + 7) / 8; }
// 0 for a depth other than 1, 8, 24 and 32.
size_t RowBytes(int width, int depth);
// Raises kNoMemory for a side below 1 and for a picture beyond the limits.
size_t ImageBytes(Size size, int depth);

// Rows lie top to bottom without padding. At 24 and 32 bits a pixel is red, green, blue (, alpha); at 1 and 8 bits it
// is an index into the palette, and the leftmost pixel has a byte's highest bit.
class Image {
 public:
  Image() = default;
  // All bytes are zero.
  Image(Size size, int depth, Palette palette = {});
  // Adopts the pixels, which must be enough for the size.
  Image(Bytes pixels, Size size, int depth, Palette palette = {});

  bool IsEmpty() const { return m_pixels.empty(); }
  bool IsIndexed() const { return m_depth <= 8; }
  Size GetSize() const { return m_size; }
  int Width() const { return m_size.width; }
  int Height() const { return m_size.height; }
  int Depth() const { return m_depth; }
  size_t PixelBytes() const { return m_depth / 8; }
  size_t Stride() const { return m_stride; }

  const Palette& GetPalette() const { return m_palette; }
  void SetPalette(Palette palette);

  ByteSpan Pixels() const { return m_pixels; }
  std::span<uint8_t> Pixels() { return m_pixels; }
  ByteSpan Row(int y) const { return Pixels().subspan(y * m_stride, m_stride); }
  std::span<uint8_t> Row(int y) { return Pixels().subspan(y * m_stride, m_stride); }
  // Not for 1 bit.
  const uint8_t* Pixel(int x, int y) const { return Row(y).data() + x * PixelBytes(); }
  uint8_t* Pixel(int x, int y) { return Row(y).data() + x * PixelBytes(); }

  // The pixels leave their charge behind.
  Bytes TakePixels() && {
    m_charge.Reset();
    return std::move(m_pixels);
  }

  bool operator==(const Image&) const = default;

 private:
  Size m_size;
  int m_depth = 0;
  size_t m_stride = 0;
  Charge m_charge;  // ahead of the pixels, so that it is made before them
  Bytes m_pixels;
  Palette m_palette;
};

}  // namespace imagekit
