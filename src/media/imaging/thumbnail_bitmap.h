#pragma once

#include "framework/bytes.h"
#include "framework/handle.h"
#include "media/imaging/thumbnail_size.h"

// A 24-bit bitmap section from exactly one thumbnail's pixels: blue first, rows from the top down. Null for any other
// number of bytes.
UniqueBitmap CreateThumbnailBitmap(ByteSpan pixels);
