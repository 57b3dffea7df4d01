#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "framework/bytes.h"

namespace standin {

// Pixels are 0xAARRGGBB, rows top-down. The host keeps alpha exactly as it is given and draws every picture opaque.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  // `format` names the channels of a pixel in their order, such as "BGR" or "RGBA". Raises when the bytes do not fit.
  static Picture FromBytes(int width, int height, std::string_view format, ByteSpan bytes);
  // The same in the memory that this one holds: a module may hand over a frame at a time while it is scrubbed.
  void AssignBytes(int newWidth, int newHeight, std::string_view format, ByteSpan bytes);
  static Picture Generate(int width, int height, const std::function<uint32_t(int x, int y)>& pixelAt);
  // What `draw` leaves on a black surface.
  static Picture Draw(int width, int height, const std::function<void(HDC)>& draw);

  bool Empty() const { return pixels.empty(); }
  uint32_t At(int x, int y) const { return pixels.at(static_cast<size_t>(y) * width + x); }
  Bytes ToBytes(std::string_view format) const;
  Picture Flipped() const;
  void Flip();
  Picture Scaled(int newWidth, int newHeight) const;
  void Paint(HDC dc, const RECT& box) const;

  bool operator==(const Picture&) const = default;
};

// The window as it shows on the screen, or the whole screen for no window.
Picture Capture(HWND window);

}  // namespace standin
