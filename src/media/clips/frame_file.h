// A clip's frame on its way into a picture file.
#pragma once

#include "imagekit/jpeg.h"
#include "media/clips/clip_player.h"

// The current frame at 32 bits, blue first. Nothing when it cannot be decoded.
std::optional<imagekit::Image> GrabImage(ClipPlayer& player, imagekit::Size size);

// The 18 bytes that open an uncompressed, bottom-up Targa file of blue-first pixels. Nothing for a size that the
// format cannot hold.
std::optional<Bytes> TargaHeader(imagekit::Size size, int depth);

// Grabbed frames written as Targa files, one after another. The file's image is kept from one to the next: under Wine
// a fresh block of a frame's size costs more than the write.
class FrameTargaWriter {
 public:
  // The frame is one that GrabImage gave: blue, green, red, alpha, top-down. At a depth of 24 its alpha is left out.
  // The file is whole or not written.
  bool Write(const std::string& path, const imagekit::Image& frame, int depth);
  // The rows of a 24-bit file, for a decoder to fill in their order; then Save. Nothing for a size that the format
  // cannot hold.
  std::optional<imagekit::PixelRows<uint8_t>> RowsToFill(imagekit::Size size);
  bool Save(const std::string& path);

 private:
  // Of a file that holds the header; the rows follow, bottom-up.
  uint8_t* Prepare(imagekit::Size size, int depth);

  Bytes m_file;
};
