/*
 * Turns metafiles into 24-bit pictures by letting GDI play them, and records a picture as a
 * metafile that draws one bitmap. Reading goes through ParseMetafile first, so that GDI gets the
 * records after their lengths and offsets were checked, and then through the renderer for the kind
 * found. Writing makes a DIB, draws it into a recording DC, closes that DC and copies the
 * metafile's bytes out.
 */
#include "imagekit/metafile.h"

#include <functional>

#include "imagekit/bitmap.h"
#include "imagekit/codec_support.h"
#include "imagekit/formats.h"
#include "imagekit/metafile_records.h"
#include "imagekit/palette.h"

namespace imagekit {
namespace {

using UniqueWmf = Unique<HMETAFILE, DeleteMetaFile>;
using UniqueEmf = Unique<HENHMETAFILE, DeleteEnhMetaFile>;

constexpr int kPixelsPerInch = kMetafilePixelsPerInch;

// Each byte starts at 255, so what the records leave undrawn stays white. The inner block ends the
// selection before BitmapToRGB, as GDI does not read out a bitmap that is still selected into a
// DC.
Image Render(Size size, const std::function<void(HDC)>& play) {
  const UniqueBitmap bitmap = PixelsToBitmap(Bytes(ImageBytes(size, 24), 255), size);
  const UniqueDC dc(CreateCompatibleDC(nullptr));
  Require(bitmap && dc, kNoMemory);
  {
    const SelectedObject selected(dc.get(), bitmap.get());
    play(dc.get());
  }
  return BitmapToRGB(bitmap.get());
}

// A Windows metafile converted by the system has the size that the system gave its frame.
Size FrameSize(const UniqueEmf& metafile) {
  ENHMETAHEADER header{};
  Require(metafile && GetEnhMetaFileHeader(metafile.get(), sizeof header, &header));
  const RECTL& frame = header.rclFrame;
  return MetafilePictureSize(int64_t{frame.right} - frame.left, int64_t{frame.bottom} - frame.top, kFrameUnitsPerInch);
}

// GDI reports a failure for any one record that it does not know, so its verdict on playing is not asked.
Image RenderEnhanced(const UniqueEmf& metafile, Size size) {
  Require(metafile != nullptr);
  const RECT whole{0, 0, size.width, size.height};
  return Render(size, [&](HDC dc) { PlayEnhMetaFile(dc, metafile.get(), &whole); });
}

Image RenderPlaceable(const MetafileRecords& parsed) {
  const Bytes records = CountedRecords(parsed.records);
  const UniqueWmf metafile(SetMetaFileBitsEx(records.size(), records.data()));
  Require(metafile != nullptr);
  return Render(parsed.size, [&](HDC dc) {
    // The extents are ignored in the fixed mapping modes, so the mode is set first. The box's
    // width or height may be negative, which mirrors the picture; the viewport is never negative.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, parsed.left, parsed.top, nullptr);
    SetWindowExtEx(dc, parsed.width, parsed.height, nullptr);
    SetViewportExtEx(dc, parsed.size.width, parsed.size.height, nullptr);
    PlayMetaFile(dc, metafile.get());
  });
}

bool Record(HDC dc, const Image& image, ByteSpan dib) {
  // This offset must agree with the layout that ImageToDIB writes: header, padded palette, rows.
  const uint8_t* const rows = dib.data() + sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * PaddedPalette(image).size();
  const auto [width, height] = image.GetSize();
  return StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, rows,
                       reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS, SRCCOPY) > 0;
}

Bytes PlaceableHeader(Size size) {
  ByteWriter out;
  // The six zeros are the handle and the left and top edges, so the next two numbers are right and
  // bottom. The checksum is the XOR of these ten words.
  out.Little<uint32_t>(kPlaceableKey).Zeros(6).Little<int16_t>(size.width).Little<int16_t>(size.height);
  out.Little<uint16_t>(kPixelsPerInch).Zeros(4);
  uint16_t checksum = 0;
  for (ByteReader words(out.View()); words.Remaining();) checksum ^= words.Little<uint16_t>();
  return out.Little<uint16_t>(checksum).Take();
}

// An enhanced metafile is recorded in the screen's pixels, whatever their size.
XFORM ScaleToScreen() {
  const CClientDC screen(nullptr);
  const auto scale = [&screen](int pixels, int millimetres) {
    // For a screen of 1920 pixels over 508 mm this is 96 pixels per inch, divided by 100: a scale
    // of 0.96.
    return 25.4f * GetDeviceCaps(screen, pixels) / GetDeviceCaps(screen, millimetres) / kPixelsPerInch;
  };
  return {.eM11 = scale(HORZRES, HORZSIZE), .eM22 = scale(VERTRES, VERTSIZE)};
}

}  // namespace

Image ReadMetafileImage(ByteSource& source) {
  // The parsed records only point into these bytes, which must therefore be held until the drawing
  // is done.
  const HeldBytes file = ReadAll(source);
  const MetafileRecords parsed = ParseMetafile(file);
  const ByteSpan records = parsed.records;
  switch (parsed.kind) {
    case MetafileRecords::Kind::kPlaceable: return RenderPlaceable(parsed);
    case MetafileRecords::Kind::kEnhanced:
      return RenderEnhanced(UniqueEmf(SetEnhMetaFileBits(records.size(), records.data())), parsed.size);
    case MetafileRecords::Kind::kWindows: {
      const Bytes counted = CountedRecords(records);
      const UniqueEmf converted(SetWinMetaFileBits(counted.size(), counted.data(), nullptr, nullptr));
      return RenderEnhanced(converted, FrameSize(converted));
    }
  }
  throw Error(kCannotRead);
}

Bytes WriteWMF(const Image& image) {
  // The header keeps both sides as signed 16-bit numbers.
  Require(image.GetSize().FitsIn({INT16_MAX, INT16_MAX}), kBadArgument);
  const Bytes dib = ImageToDIB(image);
  const HDC dc = CreateMetaFile(nullptr);
  SetWindowExtEx(dc, image.Width(), image.Height(), nullptr);
  // The outcome is kept and not required at once, so that the DC is closed before an error can
  // leave.
  const bool recorded = Record(dc, image, dib);
  const UniqueWmf metafile(CloseMetaFile(dc));
  Require(recorded && metafile, kCannotWrite);

  Bytes file = PlaceableHeader(image.GetSize());
  const UINT size = GetMetaFileBitsEx(metafile.get(), 0, nullptr);
  file.resize(kPlaceableHeaderSize + size);
  Require(GetMetaFileBitsEx(metafile.get(), size, file.data() + kPlaceableHeaderSize), kCannotWrite);
  return file;
}

Bytes WriteEMF(const Image& image) {
  const Bytes dib = ImageToDIB(image);
  // Hundredths of a millimetre: 200 pixels are 2 inches, or 5080.
  const RECT frame{0, 0, MulDiv(image.Width(), kFrameUnitsPerInch, kPixelsPerInch),
                   MulDiv(image.Height(), kFrameUnitsPerInch, kPixelsPerInch)};
  const XFORM scale = ScaleToScreen();
  const HDC dc = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
  // A world transform can only be set in the advanced mode, so the order matters.
  const bool recorded = SetGraphicsMode(dc, GM_ADVANCED) && SetWorldTransform(dc, &scale) && Record(dc, image, dib);
  const UniqueEmf metafile(CloseEnhMetaFile(dc));
  Require(recorded && metafile, kCannotWrite);

  Bytes file(GetEnhMetaFileBits(metafile.get(), 0, nullptr));
  Require(GetEnhMetaFileBits(metafile.get(), file.size(), file.data()), kCannotWrite);
  return file;
}

}  // namespace imagekit
