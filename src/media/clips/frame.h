// A decoded frame, and what is done to it on its way to the screen or the host.
#pragma once

#include "imagekit/image.h"

struct Frame {
  // 32 bits, top-down, and unlike the kit's own pictures in the order blue, green, red, alpha.
  imagekit::Image pixels;
  // Without, every alpha byte is 255.
  bool hasAlpha = false;
};

// What a matte's blue channel does to a frame.
enum class MatteMode { kMultiply = 0, kCopy = 1, kInvertedCopy = 2 };

// The two are laid corner on corner at the top left. Pixels that the matte does not reach stay as they are.
void ApplyMatte(Frame& frame, const Frame& matte, MatteMode mode);
void FillAlpha(Frame& frame, uint8_t alpha);

// A frame of that size in the memory given, when it is enough, so that decoding into it allocates nothing. A fresh
// 1.4 MB block costs more than decoding a Motion JPEG frame into it.
Frame FrameIn(Bytes memory, imagekit::Size size);

struct FittedFrame {
  imagekit::Image pixels;  // blue first
  imagekit::Size pictureSize;
};

// Exactly the box at 24 or 32 bits, with the picture centred on opaque white. Raises like the kit.
FittedFrame FitFrame(Frame frame, imagekit::Size box, int depth);
