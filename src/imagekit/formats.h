// The picture file formats. A reader gives the depth that suits the file: 8 bits with a palette for grey, two-level and
// indexed files, else 24 bits, or 32 where noted. A writer gives the file's bytes and keeps the picture's depth as far
// as the format can. JPEG has a header of its own, and so have the metafiles, which need Windows.
//
// Every reader but PhotoCD's can also hand its rows to a RowTarget as it decodes them, from the top or, where the file
// keeps them so, from the bottom: BMP and PCX at 8 or 24 bits, PNG and Targa at 8 or 32, TIFF at 1 or 32, PSD at 8 or
// 24, WBMP at 8.
#pragma once

#include "imagekit/rows.h"

namespace imagekit {

enum class FileType { kUnknown, kBMP, kJPEG, kPNG, kPCX, kTIFF, kWMF, kEMF, kPSD, kWBMP, kTGA, kPhotoCD };

// By the content alone.
FileType GetImageFileType(ByteSource& source);

enum class ResolutionUnit { kNone = 1, kInch = 2, kCentimetre = 3, kMetre = 4 };

// Pixels per unit. JPEG and TIFF know inches and centimetres, BMP and PNG metres.
struct ImageResolution {
  int x = 300;
  int y = 300;
  ResolutionUnit unit = ResolutionUnit::kNone;

  bool operator==(const ImageResolution&) const = default;
};

enum class ColorKind { kTwoLevel, kIndexed, kTrueColor };

inline ColorKind ColorKindOf(int bitsPerPixel) {
  return bitsPerPixel == 1 ? ColorKind::kTwoLevel : bitsPerPixel <= 8 ? ColorKind::kIndexed : ColorKind::kTrueColor;
}

// What a file's header says.
struct Dimensions {
  Size size;
  ColorKind colors = ColorKind::kTrueColor;
  ImageResolution resolution;
};

Dimensions GetBMPDimensions(ByteSource& source);
Image ReadBMP(ByteSource& source);
void DecodeBMP(ByteSource& source, RowTarget& target);
Bytes WriteBMP(const Image& image, const ImageResolution& resolution = {});

// A packed device-independent bitmap: header, colour table and rows in either order, as a BMP file holds them.
Image DIBToRGB(ByteSpan dib);
Bytes ImageToDIB(const Image& image);

Dimensions GetPCXDimensions(ByteSource& source);
Image ReadPCX(ByteSource& source);
void DecodePCX(ByteSource& source, RowTarget& target);
Bytes WritePCX(const Image& image);

// A grey file of more than 1 bit counts as true colour. Those files are read at 32 bits.
Dimensions GetPNGDimensions(ByteSource& source);
Image ReadPNG(ByteSource& source);
void DecodePNG(ByteSource& source, RowTarget& target);
Bytes WritePNG(const Image& image, const ImageResolution& resolution = {}, std::optional<double> gamma = {});

// A two-level page is read at 1 bit, dark as 1 and shown black, every other at 32 bits. None is written compressed.
Dimensions GetTIFFDimensions(ByteSource& source, int page = 0);
Image ReadTIFF(ByteSource& source, int page = 0);
void DecodeTIFF(ByteSource& source, int page, RowTarget& target);
Bytes WriteTIFF(const Image& image, const ImageResolution& resolution = {});

// True-colour files are read at 32 bits. Alpha is read and written as it is.
Dimensions GetTGADimensions(ByteSource& source);
Image ReadTGA(ByteSource& source);
void DecodeTGA(ByteSource& source, RowTarget& target);
Bytes WriteTGA(const Image& image);

// The flattened picture, without layers.
Dimensions GetPSDDimensions(ByteSource& source);
Image ReadPSD(ByteSource& source);
void DecodePSD(ByteSource& source, RowTarget& target);
Bytes WritePSD(const Image& image);

Dimensions GetWBMPDimensions(ByteSource& source);
Image ReadWBMP(ByteSource& source);
void DecodeWBMP(ByteSource& source, RowTarget& target);
Bytes WriteWBMP(const Image& image);

// PhotoCD at its third resolution, 768 x 512, turned upright.
Image ReadPCD(ByteSource& source);

}  // namespace imagekit
