#include "imagekit/metafile.h"

#include <functional>

#include "imagekit/bitmap.h"
#include "imagekit/codec_support.h"
#include "imagekit/formats.h"
#include "imagekit/palette.h"

namespace imagekit {
namespace {

using UniqueWmf = Unique<HMETAFILE, DeleteMetaFile>;
using UniqueEmf = Unique<HENHMETAFILE, DeleteEnhMetaFile>;

constexpr int kPixelsPerInch = 100;
constexpr int kFrameUnitsPerInch = 2540;
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderSize = 22;

int ToPixels(int64_t length, int unitsPerInch) {
  const int64_t pixels = (std::abs(length) * kPixelsPerInch + unitsPerInch / 2) / unitsPerInch;
  return static_cast<int>(std::min<int64_t>(pixels, INT_MAX));
}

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

// GDI reports a failure for any one record that it does not know, so its verdict on playing is not asked.
Image RenderEnhanced(const UniqueEmf& metafile) {
  ENHMETAHEADER header{};
  Require(metafile && GetEnhMetaFileHeader(metafile.get(), sizeof header, &header));
  const RECTL& frame = header.rclFrame;
  const Size size{ToPixels(int64_t{frame.right} - frame.left, kFrameUnitsPerInch),
                  ToPixels(int64_t{frame.bottom} - frame.top, kFrameUnitsPerInch)};
  const RECT whole{0, 0, size.width, size.height};
  return Render(size, [&](HDC dc) { PlayEnhMetaFile(dc, metafile.get(), &whole); });
}

// The system trusts the lengths inside a metafile, so the records must be shown to lie within the bytes.
void RequireWholeWmf(ByteSpan records) {
  ByteReader reader(records);
  reader.Seek(offsetof(METAHEADER, mtSize));
  Require(2 * uint64_t{reader.Little<uint32_t>()} <= records.size());
  reader.Seek(sizeof(METAHEADER));
  for (uint16_t function = 1; function != 0;) {
    const uint64_t words = reader.Little<uint32_t>();
    function = reader.Little<uint16_t>();
    Require(words >= 3);
    reader.Skip(2 * (words - 3));
  }
  Require(reader.Ok());
}

void RequireWholeEmf(ByteSpan records) {
  ByteReader reader(records);
  reader.Seek(offsetof(ENHMETAHEADER, nBytes));
  Require(reader.Little<uint32_t>() <= records.size());
  reader.Seek(0);
  for (uint32_t type = 0; type != EMR_EOF;) {
    type = reader.Little<uint32_t>();
    const uint32_t bytes = reader.Little<uint32_t>();
    Require(bytes >= sizeof(EMR));
    reader.Skip(bytes - sizeof(EMR));
  }
  Require(reader.Ok());
}

Image RenderPlaceable(ByteReader& reader) {
  reader.Skip(2);  // a handle
  const int left = reader.Little<int16_t>(), top = reader.Little<int16_t>();
  const int width = reader.Little<int16_t>() - left, height = reader.Little<int16_t>() - top;
  const int unitsPerInch = reader.Little<uint16_t>();
  reader.Seek(kPlaceableHeaderSize);
  const ByteSpan records = reader.Take(reader.Remaining());
  RequireWholeWmf(records);
  const UniqueWmf metafile(SetMetaFileBitsEx(records.size(), records.data()));
  Require(metafile && unitsPerInch);

  const Size size{ToPixels(width, unitsPerInch), ToPixels(height, unitsPerInch)};
  return Render(size, [&](HDC dc) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, left, top, nullptr);
    SetWindowExtEx(dc, width, height, nullptr);
    SetViewportExtEx(dc, size.width, size.height, nullptr);
    PlayMetaFile(dc, metafile.get());
  });
}

bool Record(HDC dc, const Image& image, ByteSpan dib) {
  const uint8_t* const rows = dib.data() + sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * PaddedPalette(image).size();
  const auto [width, height] = image.GetSize();
  return StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, rows,
                       reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS, SRCCOPY) > 0;
}

Bytes PlaceableHeader(Size size) {
  ByteWriter out;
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
    return 25.4f * GetDeviceCaps(screen, pixels) / GetDeviceCaps(screen, millimetres) / kPixelsPerInch;
  };
  return {.eM11 = scale(HORZRES, HORZSIZE), .eM22 = scale(VERTRES, VERTSIZE)};
}

}  // namespace

Image ReadMetafileImage(ByteSource& source) {
  const Bytes file = ReadAll(source);
  if (GetImageFileType(source) == FileType::kEMF) {
    RequireWholeEmf(file);
    return RenderEnhanced(UniqueEmf(SetEnhMetaFileBits(file.size(), file.data())));
  }
  ByteReader reader(file);
  if (reader.Little<uint32_t>() == kPlaceableKey) return RenderPlaceable(reader);
  RequireWholeWmf(file);
  return RenderEnhanced(UniqueEmf(SetWinMetaFileBits(file.size(), file.data(), nullptr, nullptr)));
}

Bytes WriteWMF(const Image& image) {
  Require(image.GetSize().FitsIn({INT16_MAX, INT16_MAX}), kBadArgument);
  const Bytes dib = ImageToDIB(image);
  const HDC dc = CreateMetaFile(nullptr);
  SetWindowExtEx(dc, image.Width(), image.Height(), nullptr);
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
  const RECT frame{0, 0, MulDiv(image.Width(), kFrameUnitsPerInch, kPixelsPerInch),
                   MulDiv(image.Height(), kFrameUnitsPerInch, kPixelsPerInch)};
  const XFORM scale = ScaleToScreen();
  const HDC dc = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
  const bool recorded = SetGraphicsMode(dc, GM_ADVANCED) && SetWorldTransform(dc, &scale) && Record(dc, image, dib);
  const UniqueEmf metafile(CloseEnhMetaFile(dc));
  Require(recorded && metafile, kCannotWrite);

  Bytes file(GetEnhMetaFileBits(metafile.get(), 0, nullptr));
  Require(GetEnhMetaFileBits(metafile.get(), file.size(), file.data()), kCannotWrite);
  return file;
}

}  // namespace imagekit
