// The stream form of the system's image lists, for thumbnails without a mask. We read and write it ourselves, a strip
// of pictures at a time: the system would believe the sizes in it, and would need all the pictures in one block.
#pragma once

#include <functional>

#include "browser/thumbnails/thumbnail.h"

using ByteSink = std::function<bool(ByteSpan)>;

bool WriteImageListStream(std::span<const ByteSpan> pictures, const ByteSink& write);

class ImageListStream {
 public:
  // Nothing unless the sizes agree with each other and the source holds all that they promise.
  static std::optional<ImageListStream> Open(ByteSource& source, uint64_t offset);

  int Count() const { return m_count; }
  // The offset behind the stream.
  uint64_t End() const { return m_pixelsStart + uint64_t{RowBytes()} * m_height; }
  // The index is below Count. Quickest in ascending order.
  std::optional<Bytes> ReadPicture(int index);

 private:
  explicit ImageListStream(ByteSource& source) : m_source(&source) {}

  bool ReadListHeader(ByteReader& reader);
  bool ReadBitmapHeader(ByteReader& reader);
  size_t RowBytes() const { return size_t{kThumbnailSize.width} * m_pixelBytes * m_columns; }
  bool LoadStrip(int strip);
  Bytes CutOut(int column) const;

  ByteSource* m_source;
  uint64_t m_pixelsStart = 0;
  int m_count = 0;
  int m_columns = 0;
  int m_height = 0;
  int m_pixelBytes = 0;
  int m_loadedStrip = -1;
  Bytes m_strip;
};
