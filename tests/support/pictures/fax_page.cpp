/*
 * Draws a square two-level page row by row and has the TIFF library code it into a growing block
 * of memory instead of a file. The library reaches the block through the callbacks of Output,
 * whose handle is a local object in FaxPage.
 */
#include "tests/support/pictures/fax_page.h"

#include <tiffio.h>

#include <algorithm>

namespace {

// The TIFF library's file functions over a block in memory.
struct Output {
  Bytes bytes;
  uint64_t position = 0;

  static Output& Of(thandle_t handle) { return *static_cast<Output*>(handle); }
  static tmsize_t Write(thandle_t handle, void* data, tmsize_t count) {
    Output& out = Of(handle);
    // The library seeks back to patch offsets, so a write may land inside the block; it grows only
    // when the write runs past the end.
    if (out.position + count > out.bytes.size()) out.bytes.resize(out.position + count);
    std::copy_n(static_cast<const uint8_t*>(data), count, out.bytes.begin() + out.position);
    out.position += count;
    return count;
  }
  static tmsize_t Read(thandle_t, void*, tmsize_t) { return 0; }
  static toff_t Seek(thandle_t handle, toff_t offset, int origin) {
    Output& out = Of(handle);
    return out.position = (origin == SEEK_END ? out.bytes.size() : origin == SEEK_CUR ? out.position : 0) + offset;
  }
  static int Close(thandle_t) { return 0; }
  static toff_t Size(thandle_t handle) { return Of(handle).bytes.size(); }
};

}  // namespace

Bytes FaxPage(int side) {
  const int half = side / 2;
  Output out;
  TIFF* const tiff = TIFFClientOpen("fax.tif", "w", &out, Output::Read, Output::Write, Output::Seek, Output::Close,
                                    Output::Size, nullptr, nullptr);
  if (!tiff) return {};
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, side);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, side);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, side);
  Bytes row((side + 7) / 8);
  bool written = true;
  for (int y = 0; y < side && written; ++y) {
    std::ranges::fill(row, 0);
    // Strokes are counted from the top of the page, not of the quarter: at side 200 they start at
    // rows 128 and 192. Pixel 10 is bit 0x20 of byte 1.
    for (int x = 0; x < side; ++x)
      if (y < half ? x < half : x >= half && y % 64 < 16) row[x / 8] |= 0x80 >> x % 8;
    written = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
  }
  // Closing writes the directory into out, so the bytes are complete only after it.
  TIFFClose(tiff);
  return written ? std::move(out.bytes) : Bytes();
}
