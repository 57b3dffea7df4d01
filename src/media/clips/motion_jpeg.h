// Motion JPEG for machines that have no codec for it. These are plain functions over the samples: nothing is
// registered with the system and nothing is shared, so any thread may call them and the module may unload at any time.
#pragma once

#include "imagekit/jpeg.h"
#include "media/clips/frame_formats.h"

// Into blue, green, red, alpha. A sample holds the whole picture or its two fields. Raises like the kit.
void DecodeMotionJpeg(ByteSpan sample, imagekit::Image& frame);
// The same into the caller's rows, in their order; false for a picture of another size.
bool DecodeMotionJpegInto(ByteSpan sample, const imagekit::PixelRows<uint8_t>& rows);

// From uncompressed rows of 24 bits, bottom-up.
std::optional<Bytes> EncodeMotionJpeg(const FrameFormat& format, ByteSpan rows);
// From a frame as the decoders give it; alpha is dropped.
std::optional<Bytes> EncodeMotionJpeg(const imagekit::Image& frame);
