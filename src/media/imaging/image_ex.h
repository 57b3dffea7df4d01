#pragma once

#include <string>

#include "media/imaging/image_format.h"

// The numbers that are not named mean kBilinear.
enum class ResampleMethod {
  kBilinear = 0,
  kBicubic = 1,
  kAverageOrBilinear = 2,  // the first to reduce, the second to enlarge
  kAverageOrBicubic = 3,
  kNearest = 4,
  kLanczos3 = 5,
  kCatmullRom = 6,
  kMitchell = 7,
};

enum class FlipKind { kNone = 0, kLeftRight = 1, kTopBottom = 2 };

// One picture with what is known of its file. Nothing here raises: a result is 0 (kOk) or the kit's status, and an
// operation that fails leaves the picture as it was. Colours given as numbers are 0x00BBGGRR.
class CISImageEx {
 public:
  using Status = imagekit::Status;
  using Size = imagekit::Size;

  CISImageEx() = default;
  explicit CISImageEx(imagekit::Image image) { SetImage(std::move(image)); }

  bool IsEmpty() const { return m_image.IsEmpty(); }
  int Width() const { return m_image.Width(); }
  int Height() const { return m_image.Height(); }
  int BitsPerPixel() const { return m_image.Depth(); }
  // The size in the file while the pixels are those of LoadReduced, else the picture's own.
  Size FullSize() const { return m_fullSize.value_or(m_image.GetSize()); }
  // For the kit's own operations.
  const imagekit::Image& GetImage() const { return m_image; }
  imagekit::Image& GetImage() { return m_image; }

  ImageFormat GetFormat() const { return m_origin.format; }
  const imagekit::ImageResolution& Resolution() const { return m_origin.resolution; }
  int Page() const { return m_origin.page; }

  void Free() { SetImage({}); }
  // These two begin with Free, so a failure leaves the picture empty.
  Status Create(int width, int height, int bitsPerPixel);
  Status AttachBuffer(Bytes pixels, int width, int height, int bitsPerPixel, imagekit::Palette palette = {});
  // Empties the picture. One that is just as it was loaded hands nothing over. Swapping is for 24 bits.
  std::optional<imagekit::Image> DetachBuffer(bool swapRedBlue);
  Status Copy(const CISImageEx& source);
  Status TakeOver(CISImageEx& source);

  Status LoadFile(const std::string& path, ImageFormat format = ImageFormat::kNone, int page = 0);
  Status LoadMemory(ByteSpan file, ImageFormat format = ImageFormat::kNone, int page = 0);
  // A load fails with kNoMemory when what it holds at once would pass imagekit::LargestBlock(), or ReducedLoadLimit()
  // for these two into a box no larger than a thumbnail's, or what the process's loads hold together would
  // (imagekit/budget.h).
  // For a picture that ResizeToFit will bring into that box: a large JPEG is decoded at a fraction of its size, and
  // any other but a PhotoCD or a metafile is reduced to the box's fit as its rows are decoded (with square pixels), so
  // that none lies whole in memory.
  Status LoadReduced(const std::string& path, Size box);
  Status LoadReduced(ByteSpan file, Size box);
  Status SaveFile(const std::string& path, ImageFormat format = ImageFormat::kNone) const;

  Status CopyTo24Bit(CISImageEx& target) const;
  Status CopyTo8Bit(CISImageEx& target) const;
  // Masks: the dark pixels become 1, which the palette shows as white.
  Status CopyTo1Bit(CISImageEx& target, int threshold = kThreshold) const;
  Status CopyToTwoLevel(CISImageEx& target, int threshold = kThreshold) const;
  Status ConvertTo24Bit();

  Status Resample(const CISImageEx& source, int width, int height, ResampleMethod method = ResampleMethod::kBilinear);
  // Gives 24 bits of exactly the box's size: the picture, of the size `fitted`, centred on white.
  Status ResizeToFit(Size box, Size* fitted = nullptr, ResampleMethod method = ResampleMethod::kBilinear);
  // A 32-bit picture is left alone.
  Status Overlay(const CISImageEx& source, int x, int y, double opacity = 1.0);
  // At 1 bit the colour is the bit's value.
  Status Fill(uint32_t color);
  // Clockwise, in radians. A plain turn does not interpolate.
  Status Rotate(double angle, uint32_t fillColor, bool plain);
  Status Flip(FlipKind kind);

 private:
  static constexpr int kThreshold = 128;

  struct Origin {
    imagekit::ImageResolution resolution;
    ImageFormat format = ImageFormat::kNone;
    int page = 0;
  };

  struct LoadRequest {
    ImageFormat format = ImageFormat::kNone;
    int page = 0;
    std::optional<Size> box;
  };

  void SetImage(imagekit::Image image);
  // Becomes what `make` gives, with the source's origin.
  template <class Make>
  Status DeriveFrom(const CISImageEx& source, Make make);

  // What a load may hold at once: less on the way into a box.
  static size_t LimitOf(const LoadRequest& request);
  Status LoadFromPath(const std::string& path, LoadRequest request);
  Status LoadFromBlock(ByteSpan file, LoadRequest request);
  // These two raise like the kit, and know no metafiles.
  void Decode(ByteSource& source, const LoadRequest& request);
  Bytes Encode(ImageFormat format) const;

  void AdoptLoaded(imagekit::Image image, ImageFormat format);
  void MakePixelsSquare();

  imagekit::Image m_image;
  bool m_asLoaded = false;
  std::optional<Size> m_fullSize;
  Origin m_origin;
  imagekit::ImageResolution m_saveResolution;
};

// Any picture file at 24 bits, blue first when asked for.
std::optional<imagekit::Image> LoadImagePixels(const std::string& path, bool swapRedBlue);
