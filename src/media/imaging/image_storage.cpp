// CISImageEx to and from the bytes of a file.
#include <algorithm>
#include <cmath>

#include "imagekit/jpeg.h"
#include "imagekit/palette.h"
#include "imagekit/resize.h"
#include "media/imaging/image_ex.h"
#include "media/imaging/thumbnail_size.h"

using namespace imagekit;

namespace {

constexpr int kJpegQuality = 75;
constexpr double kPngGamma = 0.345;
constexpr int kCentimetresPerMetre = 100;
constexpr double kMetresPerInch = 0.0254;

Image Read(FileType type, ByteSource& source, int page, std::optional<Size> box) {
  switch (type) {
    case FileType::kJPEG: return ReadJPEG(source, box);
    case FileType::kBMP: return ReadBMP(source);
    case FileType::kPCX: return ReadPCX(source);
    case FileType::kPNG: return ReadPNG(source);
    case FileType::kTIFF: return ReadTIFF(source, page);
    case FileType::kTGA: return ReadTGA(source);
    case FileType::kPSD: return ReadPSD(source);
    case FileType::kWBMP: return ReadWBMP(source);
    case FileType::kPhotoCD: return ReadPCD(source);
    default: throw Error(kBadArgument);
  }
}

// False for a format whose reader cannot hand on its rows.
bool DecodeRows(FileType type, ByteSource& source, int page, RowTarget& target) {
  switch (type) {
    case FileType::kBMP: DecodeBMP(source, target); return true;
    case FileType::kPCX: DecodePCX(source, target); return true;
    case FileType::kPNG: DecodePNG(source, target); return true;
    case FileType::kTIFF: DecodeTIFF(source, page, target); return true;
    case FileType::kTGA: DecodeTGA(source, target); return true;
    case FileType::kPSD: DecodePSD(source, target); return true;
    case FileType::kWBMP: DecodeWBMP(source, target); return true;
    default: return false;
  }
}

// A TIFF's colours come at 32 bits and are kept at 24, and a two-level picture is kept at 1 bit whatever its rows come
// at: the reduction may take as much as the whole load would.
std::optional<Image> ReadReduced(FileType type, ByteSource& source, int page, Size size, int depth) {
  ReducingRows reduced(size, depth == 1 ? 1 : type == FileType::kTIFF ? 24 : 32);
  if (!DecodeRows(type, source, page, reduced)) return std::nullopt;
  return std::move(reduced).Take();
}

// Unlike the masks of CopyTo1Bit, these show dark as dark.
Image To1Bit(const Image& image, int threshold) {
  if (image.Depth() == 1) return image;
  const bool twoColors = image.Depth() == 8 && image.GetPalette().size() <= 2;
  return PackPixels(twoColors ? image : MarkDarkPixels(image, threshold));
}

// A two-level picture packed to 1 bit a row at a time as the reader hands its rows on, so that it never lies whole at
// the reader's depth: what is made is what the reader's check of the file's data measured. A reader that can give the
// rows at 1 bit writes them into the picture.
class TwoLevelRows final : public RowTarget {
 public:
  explicit TwoLevelRows(int threshold) : m_threshold(threshold) {}

  void Begin(Size size, int depth, Palette palette) override {
    m_packed = depth == 1;
    m_image = Image(size, 1, m_packed ? palette : Palette());
    if (!m_packed) m_row = Image({size.width, 1}, depth, std::move(palette));
    m_rowsToCome = size.height;
  }
  std::span<uint8_t> Row(int y) override { return m_packed ? m_image.Row(y) : m_row.Row(0); }
  // The palette comes from the reader's alone, so every row gives the same.
  void Done(int y) override {
    if (m_packed) {
      --m_rowsToCome;
      return;
    }
    const Image packed = To1Bit(m_row, m_threshold);
    if (m_rowsToCome-- == m_image.Height()) m_image.SetPalette(packed.GetPalette());
    std::ranges::copy(packed.Row(0), m_image.Row(y).begin());
  }
  bool TakesOneBit() const override { return true; }

  // Fails unless every row came.
  Image Take() && {
    Require(!m_image.IsEmpty() && m_rowsToCome == 0);
    return std::move(m_image);
  }

 private:
  int m_threshold;
  bool m_packed = false;
  Image m_image, m_row;
  int m_rowsToCome = 0;
};

std::optional<Image> ReadTwoLevel(FileType type, ByteSource& source, int page, int threshold) {
  TwoLevelRows rows(threshold);
  if (!DecodeRows(type, source, page, rows)) return std::nullopt;
  return std::move(rows).Take();
}

// A picture kept at 24 bits as the reader hands its rows on at its own depth, so that it never lies whole at both.
class TrueColorRows final : public RowTarget {
 public:
  void Begin(Size size, int depth, Palette palette) override {
    m_row = Image({size.width, 1}, depth, std::move(palette));
    m_rgb.emplace(m_row);
    m_image = Image(size, 24);
    m_rowsToCome = size.height;
  }
  std::span<uint8_t> Row(int) override {
    BreakOffIfStopped();
    return m_row.Row(0);
  }
  void Done(int y) override {
    std::ranges::copy((*m_rgb)[0], m_image.Row(y).begin());
    --m_rowsToCome;
  }

  // Fails unless every row came.
  Image Take() && {
    Require(!m_image.IsEmpty() && m_rowsToCome == 0);
    return std::move(m_image);
  }

 private:
  Image m_image, m_row;
  std::optional<RgbRows> m_rgb;
  int m_rowsToCome = 0;
};

// TIFF's rows come at 32 bits, which no format of it is loaded at.
std::optional<Image> ReadTrueColor(FileType type, ByteSource& source, int page) {
  if (type != FileType::kTIFF) return std::nullopt;
  TrueColorRows rows;
  DecodeTIFF(source, page, rows);
  return std::move(rows).Take();
}

// Fax pages have rows half as dense as their columns. One that cannot be stretched stays as it is stored.
Size WithSquarePixels(Size size, const ImageResolution& resolution) {
  if (resolution.x == 0 || resolution.y == 0) return size;
  const double ratio = static_cast<double>(resolution.y) / resolution.x;
  if (std::abs(1 - ratio) <= 0.25) return size;
  return {size.width, static_cast<int>(std::clamp(size.height / ratio, 1.0, kLongestSide + 1.0))};
}

ImageResolution PerMetre(const ImageResolution& resolution) {
  if (resolution.unit == ResolutionUnit::kNone) return resolution;
  const double factor = resolution.unit == ResolutionUnit::kInch ? 1 / kMetresPerInch : kCentimetresPerMetre;
  const auto convert = [factor](int value) { return static_cast<int>(std::clamp(value * factor + 0.5, 0.0, 2e9)); };
  return {convert(resolution.x), convert(resolution.y), ResolutionUnit::kMetre};
}

ImageResolution WithoutMetres(const ImageResolution& stored) {
  if (stored.unit != ResolutionUnit::kMetre) return stored;
  return {stored.x / kCentimetresPerMetre, stored.y / kCentimetresPerMetre, ResolutionUnit::kCentimetre};
}

Bytes Write(FileType type, const Image& image, const ImageResolution& resolution) {
  const std::optional<double> gamma = image.Depth() == 1 ? std::nullopt : std::optional(kPngGamma);
  switch (type) {
    case FileType::kJPEG: return WriteJPEG(image, {kJpegQuality, resolution});
    case FileType::kBMP: return WriteBMP(image, PerMetre(resolution));
    case FileType::kPCX: return WritePCX(image);
    case FileType::kPNG: return WritePNG(image, PerMetre(resolution), gamma);
    case FileType::kTIFF: return WriteTIFF(image, resolution);
    case FileType::kTGA: return WriteTGA(image);
    case FileType::kPSD: return WritePSD(image);
    case FileType::kWBMP: return WriteWBMP(image);
    default: throw Error(kBadArgument);
  }
}

// Nothing when the picture will do as it is.
std::optional<Image> Converted(const Image& image, FileType type, int depth, int threshold) {
  if (type == FileType::kWBMP && image.GetPalette().size() != 2) return MarkDarkPixels(image, threshold);
  if (image.Depth() == depth) return std::nullopt;
  if (depth == 1) return To1Bit(image, threshold);
  if (depth != 8) return depth == 24 ? ToRGB(image) : ToRGBA(image);
  if (type == FileType::kJPEG) return ToGrey(image);
  return image.Depth() == 1 ? UnpackPixels(image) : QuantizeToPalette(image);
}

}  // namespace

// A thumbnail is made in the background while the host may be on air, so it is given little. A picture on its way into
// a page's cell is as much the operator's own request as one loaded whole.
size_t CISImageEx::LimitOf(const LoadRequest& request) {
  return request.box && request.box->FitsIn(kThumbnailSize) ? ReducedLoadLimit() : LargestBlock();
}

Status CISImageEx::LoadMemory(ByteSpan file, ImageFormat format, int page) {
  return LoadFromBlock(file, {format, page});
}

Status CISImageEx::LoadReduced(ByteSpan file, Size box) { return LoadFromBlock(file, {.box = box}); }

Status CISImageEx::LoadFromBlock(ByteSpan file, LoadRequest request) {
  return Attempt([&] {
    const LoadBudget budget(LimitOf(request));
    MemorySource source(file);
    if (request.format == ImageFormat::kNone) request.format = DetectFormat(source, {}, request.page);
    Decode(source, request);
  });
}

// A picture on the way into a box is reduced as its rows come, where its reader can hand them on, so that it never
// lies whole in memory. Oblong pixels are then made square in the reduction. A picture loaded whole is kept at its
// format's depth as its rows come, where the reader gives another, for the same reason: a two-level one at 1 bit, a
// TIFF at 24.
void CISImageEx::Decode(ByteSource& source, const LoadRequest& request) {
  const auto [type, depth] = TraitsOf(request.format);
  const Dimensions header = ProbeImage(type, source, request.page);
  const ImageResolution resolution =
      request.format == ImageFormat::kBmp1Bit ? ImageResolution() : WithoutMetres(header.resolution);
  const bool squared = type == FileType::kTIFF && depth != 1;
  const Size fullSize = squared ? WithSquarePixels(header.size, resolution) : header.size;

  // A picture whose pixels are made square at 24 bits is stretched as its rows come, so that it never lies whole at
  // both sizes, unless the square one would be too large, when it stays as it is stored.
  std::optional<Size> reduceTo;
  if (request.box && fullSize.width > 0 && fullSize.height > 0) {
    reduceTo = FitIntoBox(fullSize, *request.box);
  } else if (fullSize != header.size && depth == 24 && Attempt([&] { ImageBytes(fullSize, 24); }) == kOk) {
    reduceTo = fullSize;
  }
  std::optional<Image> reduced = reduceTo ? ReadReduced(type, source, request.page, *reduceTo, depth) : std::nullopt;
  if (reduced) {
    AdoptLoaded(std::move(*reduced), request.format);
    if (request.box) m_fullSize = fullSize;
  } else {
    std::optional<Image> image =
        depth == 1 ? ReadTwoLevel(type, source, request.page, kThreshold) : ReadTrueColor(type, source, request.page);
    if (!image) image = Read(type, source, request.page, request.box);
    if (std::optional<Image> converted = Converted(*image, type, depth, kThreshold)) image = std::move(*converted);
    if (request.format == ImageFormat::kTiffPalette) image->SetPalette(PaddedPalette(*image));
    AdoptLoaded(std::move(*image), request.format);
    if (type == FileType::kJPEG) m_fullSize = header.size;
  }
  if (type == FileType::kTIFF) m_origin.page = request.page;
  m_origin.resolution = resolution;
  m_saveResolution = m_origin.resolution;
  if (squared && !reduced) MakePixelsSquare();
}

void CISImageEx::AdoptLoaded(Image image, ImageFormat format) {
  SetImage(std::move(image));
  m_asLoaded = true;
  m_origin.format = format;
}

void CISImageEx::MakePixelsSquare() {
  const Size square = WithSquarePixels(m_image.GetSize(), m_origin.resolution);
  if (square != m_image.GetSize()) Resample(*this, square.width, square.height);
}

Bytes CISImageEx::Encode(ImageFormat format) const {
  const auto [type, depth] = TraitsOf(format);
  const std::optional<Image> converted = Converted(m_image, type, std::min(depth, 24), kThreshold);
  const ImageResolution resolution = format == ImageFormat::kBmp1Bit ? ImageResolution() : m_saveResolution;
  return Write(type, converted ? *converted : m_image, resolution);
}
