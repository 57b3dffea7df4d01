/*
 * Converts pixels between byte layouts and the 0xAARRGGBB form, and draws, scales, paints and
 * captures them. ChannelShifts serves both directions, so AssignBytes and ToBytes accept the same
 * format names. Whatever passes through GDI uses the bitmap layout from Describe, which matches
 * the pixel vector exactly and lets rows be copied without conversion.
 */
#include "standins/host/picture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "framework/handle.h"

namespace standin {
namespace {

constexpr uint32_t kOpaque = 0xFF000000;

// Gives the bit position of each channel in a pixel: B 0, G 8, R 16, A 24. "RGB" yields 16, 8, 0.
std::vector<int> ChannelShifts(std::string_view format) {
  std::vector<int> shifts;
  for (const char channel : format) {
    const size_t position = std::string_view("BGRA").find(channel);
    if (position == std::string_view::npos) throw std::runtime_error("Unknown pixel format");
    shifts.push_back(8 * static_cast<int>(position));
  }
  return shifts;
}

// The negative height tells GDI that the rows run top-down, as they do in Picture.
BITMAPINFO Describe(int width, int height) { return {{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB}}; }

// Right and bottom are exclusive. When a picture is enlarged the box can be empty; it then counts
// as one pixel wide or high, which also keeps the division by count valid.
uint32_t Average(const Picture& picture, int left, int top, int right, int bottom) {
  uint32_t sums[4]{}, count = 0, average = 0;
  for (int y = top; y < std::max(bottom, top + 1); ++y)
    for (int x = left; x < std::max(right, left + 1); ++x, ++count)
      for (int channel = 0; channel < 4; ++channel) sums[channel] += picture.At(x, y) >> 8 * channel & 0xFF;
  for (int channel = 0; channel < 4; ++channel) average |= sums[channel] / count << 8 * channel;
  return average;
}

}  // namespace

Picture Picture::FromBytes(int width, int height, std::string_view format, ByteSpan bytes) {
  Picture picture;
  picture.AssignBytes(width, height, format, bytes);
  return picture;
}

void Picture::AssignBytes(int newWidth, int newHeight, std::string_view format, ByteSpan bytes) {
  if (newWidth <= 0 || newHeight <= 0 || format.empty() ||
      uint64_t{format.size()} * newWidth * newHeight != bytes.size())
    throw std::runtime_error("The pixels do not match the size");
  // Raises for an unknown channel before anything is changed, so a failed call leaves the former
  // picture whole.
  const std::vector<int> shifts = ChannelShifts(format);
  width = newWidth;
  height = newHeight;
  // In little-endian memory 0xAARRGGBB already lies as B, G, R, A, so the bytes can be copied as
  // they are.
  if (format == "BGRA") {
    pixels.resize(static_cast<size_t>(width) * height);
    std::memcpy(pixels.data(), bytes.data(), bytes.size());
    return;
  }
  // The channels are combined by OR, so alpha starts at 0 when the bytes supply it and at 255 when
  // they do not. As "BGR", the bytes 10 20 30 (hex) become 0xFF302010.
  pixels.assign(static_cast<size_t>(width) * height, format.find('A') == std::string_view::npos ? kOpaque : 0);
  const uint8_t* next = bytes.data();
  for (uint32_t& pixel : pixels)
    for (const int shift : shifts) pixel |= uint32_t{*next++} << shift;
}

Picture Picture::Generate(int width, int height, const std::function<uint32_t(int, int)>& pixelAt) {
  Picture picture{width, height};
  picture.pixels.reserve(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.pixels.push_back(pixelAt(x, y));
  return picture;
}

Picture Picture::Draw(int width, int height, const std::function<void(HDC)>& draw) {
  const BITMAPINFO info = Describe(width, height);
  void* bits = nullptr;
  const UniqueBitmap surface(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!surface) throw std::runtime_error("Cannot make a picture of that size");
  const UniqueDC dc(CreateCompatibleDC(nullptr));
  // Declared last and so undone first: the bitmap leaves the device context before either of them
  // is deleted.
  const SelectedObject selected(dc.get(), surface.get());
  draw(dc.get());
  // GDI may still hold drawing calls in a batch; they must be carried out before the bits are read
  // directly.
  GdiFlush();
  const auto* const first = static_cast<const uint32_t*>(bits);
  Picture picture{width, height, {first, first + width * height}};
  // GDI drawing does not maintain the alpha byte, so it is set here for every pixel.
  for (uint32_t& pixel : picture.pixels) pixel |= kOpaque;
  return picture;
}

Bytes Picture::ToBytes(std::string_view format) const {
  const std::vector<int> shifts = ChannelShifts(format);
  Bytes bytes(pixels.size() * shifts.size());
  auto next = bytes.begin();
  for (const uint32_t pixel : pixels)
    for (const int shift : shifts) *next++ = static_cast<uint8_t>(pixel >> shift);
  return bytes;
}

Picture Picture::Flipped() const {
  Picture flipped = *this;
  flipped.Flip();
  return flipped;
}

void Picture::Flip() {
  std::vector<uint32_t> row(width);
  // Swaps rows from the outside inwards. With an odd height the two pointers meet on the middle
  // row, which stays where it is.
  for (uint32_t *top = pixels.data(), *bottom = top + pixels.size() - width; top < bottom;
       top += width, bottom -= width) {
    std::copy_n(top, width, row.data());
    std::copy_n(bottom, width, top);
    std::copy_n(row.data(), width, bottom);
  }
}

Picture Picture::Scaled(int newWidth, int newHeight) const {
  if (Empty() || (newWidth == width && newHeight == height)) return *this;
  // Each new pixel averages the old ones it covers. From width 4 to 2, column 1 averages old
  // columns 2 and 3; from 2 to 4, column 1 repeats old column 0.
  return Generate(newWidth, newHeight, [&](int x, int y) {
    return Average(*this, x * width / newWidth, y * height / newHeight, (x + 1) * width / newWidth,
                   (y + 1) * height / newHeight);
  });
}

void Picture::Paint(HDC dc, const RECT& box) const {
  if (Empty() || IsRectEmpty(&box)) return;
  // SetDIBitsToDevice copies pixels one to one, so the picture is first brought to the size of the
  // box.
  const Picture scaled = Scaled(box.right - box.left, box.bottom - box.top);
  const BITMAPINFO info = Describe(scaled.width, scaled.height);
  SetDIBitsToDevice(dc, box.left, box.top, scaled.width, scaled.height, 0, 0, 0, scaled.height, scaled.pixels.data(),
                    &info, DIB_RGB_COLORS);
}

Picture Capture(HWND window) {
  RECT box{};
  GetWindowRect(window ? window : GetDesktopWindow(), &box);
  const int width = box.right - box.left, height = box.bottom - box.top;
  // Copies from the screen, not from the window's own context, so whatever covers the window is in
  // the picture too.
  return Picture::Draw(
      width, height, [&](HDC dc) { BitBlt(dc, 0, 0, width, height, CClientDC(nullptr), box.left, box.top, SRCCOPY); });
}

}  // namespace standin
