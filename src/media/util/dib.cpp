#include "media/util/dib.h"

namespace {

DWORD HeaderSize(const void* header) { return *static_cast<const DWORD*>(header); }

bool IsOlderHeader(const void* header) { return HeaderSize(header) == sizeof(BITMAPCOREHEADER); }

size_t ColorsOfDepth(WORD bits) { return bits == 1 || bits == 4 || bits == 8 ? 1 << bits : 0; }

WORD StoredDepth(int bitCount) {
  for (const WORD depth : {1, 4, 8, 24}) {
    if (bitCount <= depth) return depth;
  }
  return 4;
}

}  // namespace

UniqueGlobal AllocDib(int width, int height, int bitCount) {
  if (width < 0 || height < 0) return nullptr;
  const BITMAPINFOHEADER header{sizeof header, width, height, 1, StoredDepth(bitCount), BI_RGB};
  const uint64_t stride = (static_cast<uint64_t>(width) * header.biBitCount + 31) / 32 * 4;
  const uint64_t size = sizeof header + DibPaletteSize(&header) + stride * height;
  if (size > INT32_MAX) return nullptr;

  UniqueGlobal dib(GlobalAlloc(GHND, static_cast<SIZE_T>(size)));
  if (!dib) return nullptr;
  *static_cast<BITMAPINFOHEADER*>(GlobalLock(dib.get())) = header;
  GlobalUnlock(dib.get());
  return dib;
}

size_t DibNumColors(const void* header) {
  if (IsOlderHeader(header)) return ColorsOfDepth(static_cast<const BITMAPCOREHEADER*>(header)->bcBitCount);
  const auto& info = *static_cast<const BITMAPINFOHEADER*>(header);
  return info.biClrUsed != 0 ? info.biClrUsed : ColorsOfDepth(info.biBitCount);
}

size_t DibPaletteSize(const void* header) {
  return DibNumColors(header) * (IsOlderHeader(header) ? sizeof(RGBTRIPLE) : sizeof(RGBQUAD));
}

uint8_t* FindDibBits(void* header) {
  return static_cast<uint8_t*>(header) + HeaderSize(header) + DibPaletteSize(header);
}
