// A video stream's format, and the samples that need no codec of the system's.
#pragma once

#include "media/clips/frame.h"

constexpr uint32_t FourCc(const char (&code)[5]) { return code[0] | code[1] << 8 | code[2] << 16 | code[3] << 24; }

inline constexpr uint32_t kMotionJpeg = FourCc("MJPG");
// Writers disagree about the case of the letters.
constexpr bool IsMotionJpeg(uint32_t code) { return (code & ~FourCc("    ")) == kMotionJpeg; }

// No header makes us allocate more than 64 MiB for a frame.
inline constexpr int64_t kMostFramePixels = 4096 * 4096;

struct FrameFormat {
  // Nothing for a header that is cut short or gives an impossible size.
  static std::optional<FrameFormat> Parse(ByteSpan header);

  bool IsUncompressed() const;
  bool IsMotionJpeg() const { return ::IsMotionJpeg(compression); }
  // Of an uncompressed frame, with the padding of its rows.
  size_t RowBytes() const { return (static_cast<size_t>(size.width) * depth + 31) / 32 * 4; }
  size_t FrameBytes() const { return RowBytes() * size.height; }

  Bytes header;  // as it is stored: a bitmap's header and its colour table
  imagekit::Size size;
  bool topDown = false;
  int depth = 0;
  uint32_t compression = 0;
};

// For an uncompressed or Motion JPEG format. `frame` lends its memory. Raises like the kit.
void DecodeSample(const FrameFormat& format, ByteSpan sample, Frame& frame);
