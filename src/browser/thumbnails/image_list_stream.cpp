/*
 * Writes and reads an image list as a list header followed by a 24-bit or 32-bit bitmap with the
 * pictures as tiles. Picture 0 is at the top left, but the bitmap is stored bottom-up, so the
 * strips lie in the file from last to first and the rows of each strip are reversed. Open checks
 * the headers and fixes the geometry on which the later offsets rest. ReadPicture then loads one
 * strip, keeps it for its neighbours and cuts out the tile.
 */
#include "browser/thumbnails/image_list_stream.h"

#include <algorithm>

namespace {

constexpr uint16_t kListMagic = 0x4C49, kListVersion = 0x0101, kBitmapMagic = 0x4D42;
constexpr uint16_t kMaskFlag = 0x01, kColor24Flag = 0x18;
constexpr size_t kListHeaderSize = 28, kFileHeaderSize = 14, kInfoHeaderSize = 40;
// 28 + 14 + 40 = 82 bytes, after which the pixels start at once.
constexpr size_t kHeadersSize = kListHeaderSize + kFileHeaderSize + kInfoHeaderSize;

// The pictures are tiles of one bottom-up bitmap, this many to a strip.
constexpr int kColumns = 4;
// Bitmap rows must be a multiple of 4 bytes long; four tiles side by side always are, so no
// padding is needed.
constexpr size_t kStripBytes = kColumns * kPictureBytes;
constexpr int kWidth = kThumbnailSize.width, kHeight = kThumbnailSize.height;

Bytes BuildHeaders(size_t count, size_t strips) {
  constexpr uint32_t kNoColor = UINT32_MAX, kPixelsOffset = kFileHeaderSize + kInfoHeaderSize;
  constexpr uint64_t kNoOverlays = UINT64_MAX;
  ByteWriter out;
  out.Little<uint16_t>(kListMagic).Little<uint16_t>(kListVersion);
  out.Little<uint16_t>(count).Little<uint16_t>(strips * kColumns).Little<uint16_t>(kColumns);
  out.Little<uint16_t>(kWidth).Little<uint16_t>(kHeight);
  out.Little<uint32_t>(kNoColor).Little<uint16_t>(kColor24Flag).Little<uint64_t>(kNoOverlays);

  // As the system writes it, the file header's size leaves out the pixels.
  out.Little<uint16_t>(kBitmapMagic).Little<uint32_t>(kPixelsOffset).Zeros(4).Little<uint32_t>(kPixelsOffset);
  out.Little<uint32_t>(kInfoHeaderSize).Little<int32_t>(kColumns * kWidth).Little<int32_t>(strips * kHeight);
  out.Little<uint16_t>(1).Little<uint16_t>(24).Zeros(4).Little<uint32_t>(strips * kStripBytes).Zeros(16);
  return out.Take();
}

Bytes BuildStrip(std::span<const ByteSpan> pictures) {
  Bytes strip(kStripBytes);
  for (size_t column = 0; column < std::min<size_t>(pictures.size(), kColumns); ++column) {
    for (size_t y = 0; y < kHeight; ++y) {
      // Row 0 of a picture goes to the last row of the strip. Column 2 starts two picture rows'
      // worth of bytes into it.
      std::copy_n(&pictures[column][y * kPictureRowBytes], kPictureRowBytes,
                  &strip[((kHeight - 1 - y) * kColumns + column) * kPictureRowBytes]);
    }
  }
  return strip;
}

}  // namespace

bool WriteImageListStream(std::span<const ByteSpan> pictures, const ByteSink& write) {
  // The system counts on a spare place behind the last picture.
  const size_t strips = pictures.size() / kColumns + 1;
  bool written = write(BuildHeaders(pictures.size(), strips));
  // The last strip goes out first, as the bottom of the bitmap comes first. 7 pictures make 2
  // strips; 8 make 3, the last of them from an empty subspan.
  for (size_t strip = strips; written && strip-- > 0;) written = write(BuildStrip(pictures.subspan(strip * kColumns)));
  return written;
}

std::optional<ImageListStream> ImageListStream::Open(ByteSource& source, uint64_t offset) {
  const std::optional<Bytes> headers = source.ReadBlock(offset, kHeadersSize);
  if (!headers) return std::nullopt;
  ByteReader reader(*headers);
  ImageListStream stream(source);
  stream.m_pixelsStart = offset + kHeadersSize;
  if (!stream.ReadListHeader(reader) || !stream.ReadBitmapHeader(reader)) return std::nullopt;
  // Only whole strips count: 2 strips of 4 columns have room for 8 pictures. With the second test,
  // an index below Count leads to bytes that lie within the source.
  if (stream.m_count > stream.m_height / kHeight * stream.m_columns || stream.End() > source.Size())
    return std::nullopt;
  return stream;
}

bool ImageListStream::ReadListHeader(ByteReader& reader) {
  if (reader.Little<uint16_t>() != kListMagic || reader.Little<uint16_t>() != kListVersion) return false;
  // Read as signed, so a count above 32,767 turns negative and is refused below.
  m_count = reader.Little<int16_t>();
  reader.Skip(4);  // capacity and growth
  if (reader.Little<uint16_t>() != kWidth || reader.Little<uint16_t>() != kHeight) return false;
  reader.Skip(4);  // background colour
  return m_count >= 0 && !(reader.Little<uint16_t>() & kMaskFlag);
}

bool ImageListStream::ReadBitmapHeader(ByteReader& reader) {
  // ReadListHeader stops after 20 bytes; this skips the 8 bytes of overlays.
  reader.Seek(kListHeaderSize);
  if (reader.Little<uint16_t>() != kBitmapMagic) return false;
  reader.Seek(kListHeaderSize + kFileHeaderSize);
  if (reader.Little<uint32_t>() != kInfoHeaderSize) return false;
  const int width = reader.Little<int32_t>();
  m_columns = width / kWidth;
  m_height = reader.Little<int32_t>();
  reader.Skip(2);  // planes
  const int depth = reader.Little<uint16_t>();
  m_pixelBytes = depth / 8;
  const bool compressed = reader.Little<uint32_t>() != 0;
  // A negative width fails on the columns, and a negative height, which means a top-down bitmap,
  // is refused too. The limit on columns also bounds the memory for a strip.
  return width % kWidth == 0 && m_columns >= 1 && m_columns <= kColumns && m_height > 0 &&
         (depth == 24 || depth == 32) && !compressed;
}

std::optional<Bytes> ImageListStream::ReadPicture(int index) {
  // With 4 columns, index 6 is column 2 of strip 1.
  if (!LoadStrip(index / m_columns)) return std::nullopt;
  return CutOut(index % m_columns);
}

bool ImageListStream::LoadStrip(int strip) {
  if (strip == m_loadedStrip) return true;
  m_strip.resize(RowBytes() * kHeight);
  // Strip 0 ends where the stream ends, and each later one lies a strip's length before it. The
  // 64-bit factor keeps the product from overflowing where size_t has 32 bits.
  const bool loaded = m_source->ReadAt(End() - (strip + uint64_t{1}) * m_strip.size(), m_strip);
  // A failed read may have overwritten part of the buffer, so the strip held before no longer
  // counts as loaded.
  m_loadedStrip = loaded ? strip : -1;
  return loaded;
}

Bytes ImageListStream::CutOut(int column) const {
  Bytes picture(kPictureBytes);
  for (size_t y = 0; y < kHeight; ++y) {
    // Undoes the reversal of rows in BuildStrip.
    const uint8_t* const from = &m_strip[(kHeight - 1 - y) * RowBytes() + column * kWidth * m_pixelBytes];
    uint8_t* const to = &picture[y * kPictureRowBytes];
    if (m_pixelBytes == 3) {
      std::copy_n(from, kPictureRowBytes, to);
    } else {
      // Of 4 bytes to a pixel, the fourth is dropped.
      for (int x = 0; x < kWidth; ++x) std::copy_n(from + x * m_pixelBytes, 3, to + x * 3);
    }
  }
  return picture;
}
