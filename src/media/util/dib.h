// Packed device-independent bitmaps: a header, the colour table, then the rows.
#pragma once

#include <cstdint>

#include "framework/handle.h"

// Movable memory, zeroed but for the header; null when the size cannot be had. The depth is rounded up to 1, 4, 8 or
// 24 bits, and anything above 24 gives 4.
UniqueGlobal AllocDib(int width, int height, int bitCount);

// These take the 40-byte header or the older 12-byte one.
size_t DibNumColors(const void* header);
size_t DibPaletteSize(const void* header);
uint8_t* FindDibBits(void* header);
