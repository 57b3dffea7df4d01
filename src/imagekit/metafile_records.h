// The records of a Windows metafile, found and checked before the system plays them. Not for use outside the kit.
//
// The system trusts every length, count and offset inside the records, so each one that it would follow is shown to
// stay within its record, and each record within the file. Records that hold no such number are only framed.
#pragma once

#include "imagekit/image.h"

namespace imagekit {

inline constexpr int kMetafilePixelsPerInch = 100;
// An enhanced metafile's frame is in hundredths of a millimetre.
inline constexpr int kFrameUnitsPerInch = 2540;
// A placeable Windows metafile begins with a header of its own that gives its size.
inline constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
inline constexpr size_t kPlaceableHeaderSize = 22;

struct MetafileRecords {
  enum class Kind { kWindows, kPlaceable, kEnhanced };

  Kind kind = Kind::kWindows;
  // Up to the end record, and for a placeable file behind its own header.
  ByteSpan records;
  // A placeable file's window, in units of its own.
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int unitsPerInch = 0;
  // At 100 pixels per inch. A plain Windows metafile has none until the system converts it into an enhanced one.
  Size size;
};

MetafileRecords ParseMetafile(ByteSpan file);

// A Windows metafile's records as the system is to be given them: with a header that counts their words exactly.
Bytes CountedRecords(ByteSpan records);

// The picture for a length in units of so many to the inch. Fails for one too large to draw.
Size MetafilePictureSize(int64_t width, int64_t height, int unitsPerInch);

}  // namespace imagekit
