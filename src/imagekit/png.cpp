#include <png.h>

#include <array>

#include "imagekit/codec_support.h"
#include "imagekit/formats.h"
#include "imagekit/palette.h"
#include "imagekit/rows.h"

namespace imagekit {
namespace {

constexpr uint64_t kBestRatio = 1032;  // of deflate

[[noreturn]] void OnError(png_structp png, png_const_charp) {
  static_cast<ErrorTrap*>(png_get_error_ptr(png))->Spring();
}

void OnWarning(png_structp, png_const_charp) {}

struct ReadState {
  explicit ReadState(ErrorTrap& trap) : png(png_create_read_struct(PNG_LIBPNG_VER_STRING, &trap, OnError, OnWarning)) {}
  ReadState(const ReadState&) = delete;
  ~ReadState() { png_destroy_read_struct(&png, &info, nullptr); }

  png_structp png;
  png_infop info = png_create_info_struct(png);
};

struct WriteState {
  explicit WriteState(ErrorTrap& trap)
      : png(png_create_write_struct(PNG_LIBPNG_VER_STRING, &trap, OnError, OnWarning)) {}
  WriteState(const WriteState&) = delete;
  ~WriteState() { png_destroy_write_struct(&png, &info); }

  png_structp png;
  png_infop info = png_create_info_struct(png);
};

class Decoder {
 public:
  explicit Decoder(ByteSource& source) : m_source(source) {
    Require(m_info, kNoMemory);
    m_trap.Run([this] {
      png_set_read_fn(m_png, this, OnRead);
      // Texts and profiles are of no use to us, and may inflate to any size.
      png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
      png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_AS_DEFAULT, AsBytes("pHYs").data(), 1);
      png_read_info(m_png, m_info);
    });
  }

  Size GetSize() const {
    return {static_cast<int>(png_get_image_width(m_png, m_info)),
            static_cast<int>(png_get_image_height(m_png, m_info))};
  }

  ColorKind Colors() const {
    if (png_get_bit_depth(m_png, m_info) == 1) return ColorKind::kTwoLevel;
    return png_get_color_type(m_png, m_info) == PNG_COLOR_TYPE_PALETTE ? ColorKind::kIndexed : ColorKind::kTrueColor;
  }

  ImageResolution Resolution() const {
    png_uint_32 x = 0, y = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    png_get_pHYs(m_png, m_info, &x, &y, &unit);
    return {static_cast<int>(x), static_cast<int>(y),
            unit == PNG_RESOLUTION_METER ? ResolutionUnit::kMetre : ResolutionUnit::kNone};
  }

  void Decode(RowTarget& target) {
    Require(uint64_t{png_get_rowbytes(m_png, m_info)} * GetSize().height <= kBestRatio * PictureDataSize());
    const bool indexed = Colors() != ColorKind::kTrueColor;
    target.Begin(GetSize(), indexed ? 8 : 32, indexed ? ReadPalette() : Palette());
    const int passes = PrepareRows(indexed ? 1 : 4);
    if (passes == 1 || target.KeepsRows()) return ReadPasses(passes, target);
    // Each pass of an interlaced file fills a part of every row: a band of rows is made whole by reading the file
    // again.
    const size_t bandRows = std::clamp<size_t>(kInterlacedBand / RowBytesAt(indexed), 1, GetSize().height);
    Image band({GetSize().width, static_cast<int>(bandRows)}, indexed ? 8 : 32);
    for (int first = 0; first < GetSize().height; first += band.Height()) {
      Decoder again(m_source);
      again.PrepareRows(indexed ? 1 : 4);
      again.ReadBand(passes, first, band);
      for (int y = first; y < std::min(first + band.Height(), GetSize().height); ++y) {
        std::ranges::copy(band.Row(y - first), target.Row(y).begin());
        target.Done(y);
      }
    }
  }

 private:
  static constexpr size_t kInterlacedBand = 16 << 20;

  size_t RowBytesAt(bool indexed) const { return static_cast<size_t>(GetSize().width) * (indexed ? 1 : 4); }

  // Gives the number of passes.
  int PrepareRows(size_t bytesPerPixel) {
    int passes = 0;
    m_trap.Run([&] {
      bytesPerPixel == 1 ? png_set_packing(m_png) : AskForRgba();
      passes = png_set_interlace_handling(m_png);
      png_read_update_info(m_png, m_info);
    });
    Require(png_get_rowbytes(m_png, m_info) == bytesPerPixel * GetSize().width);
    return passes;
  }

  void ReadPasses(int passes, RowTarget& target) {
    for (int pass = 0; pass < passes; ++pass) {
      const bool last = pass == passes - 1;
      for (int y = 0; y < GetSize().height; ++y) {
        const std::span<uint8_t> row = target.Row(y);
        m_trap.Run([&] { png_read_row(m_png, row.data(), nullptr); });
        if (last) target.Done(y);
      }
    }
  }

  // The rows outside the band go to a row of their own, which is thrown away.
  void ReadBand(int passes, int first, Image& band) {
    Bytes elsewhere(band.Stride());
    m_trap.Run([&] {
      for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < GetSize().height; ++y) {
          const bool inside = y >= first && y < first + band.Height();
          png_read_row(m_png, inside ? band.Row(y - first).data() : elsewhere.data(), nullptr);
        }
    });
  }

  static void OnRead(png_structp png, png_bytep buffer, size_t count) {
    Decoder& self = *static_cast<Decoder*>(png_get_io_ptr(png));
    if (!self.m_source.ReadAt(self.m_position, {buffer, count})) self.m_trap.Spring();
    self.m_position += count;
  }

  // The chunks from the first of the picture's data on, which the library has just begun to read, are consecutive.
  uint64_t PictureDataSize() const {
    constexpr uint64_t kChunkFrame = 12;  // length, type and check
    uint64_t total = 0;
    for (uint64_t at = m_position - 8; at + kChunkFrame <= m_source.Size();) {
      std::array<uint8_t, 8> start{};
      if (!m_source.ReadAt(at, start) || AsText(std::span(start).last(4)) != "IDAT") break;
      const uint64_t length = ByteReader(start).Big<uint32_t>();
      total += std::min(length, m_source.Size() - at - kChunkFrame);
      at += length + kChunkFrame;
    }
    return total;
  }

  void AskForRgba() {
    png_set_expand(m_png);
    png_set_scale_16(m_png);
    png_set_gray_to_rgb(m_png);
    png_set_add_alpha(m_png, kOpaque, PNG_FILLER_AFTER);
  }

  Palette ReadPalette() const {
    png_colorp entries = nullptr;
    int count = 0;
    if (!png_get_PLTE(m_png, m_info, &entries, &count)) return {kBlack, kWhite};
    Palette palette;
    for (const png_color& entry : std::span(entries, count)) palette.push_back({entry.red, entry.green, entry.blue});
    return palette;
  }

  ByteSource& m_source;
  uint64_t m_position = 0;
  ErrorTrap m_trap{kCannotRead};
  ReadState m_state{m_trap};
  png_structp m_png = m_state.png;
  png_infop m_info = m_state.info;
};

void AppendToFile(png_structp png, png_bytep bytes, size_t count) {
  if (!static_cast<MemoryFile*>(png_get_io_ptr(png))->Append({bytes, count})) OnError(png, nullptr);
}

void Describe(const WriteState& state, const Image& image, const ImageResolution& resolution) {
  const int type = image.IsIndexed()     ? PNG_COLOR_TYPE_PALETTE
                   : image.Depth() == 24 ? PNG_COLOR_TYPE_RGB
                                         : PNG_COLOR_TYPE_RGB_ALPHA;
  png_set_IHDR(state.png, state.info, image.Width(), image.Height(), std::min(image.Depth(), 8), type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(state.png, state.info, resolution.x, resolution.y,
               resolution.unit == ResolutionUnit::kMetre ? PNG_RESOLUTION_METER : PNG_RESOLUTION_UNKNOWN);
}

}  // namespace

Dimensions GetPNGDimensions(ByteSource& source) {
  const Decoder decoder(source);
  return {decoder.GetSize(), decoder.Colors(), decoder.Resolution()};
}

void DecodePNG(ByteSource& source, RowTarget& target) { Decoder(source).Decode(target); }

Image ReadPNG(ByteSource& source) {
  return DecodeWhole([&](RowTarget& rows) { DecodePNG(source, rows); });
}

Bytes WritePNG(const Image& image, const ImageResolution& resolution, std::optional<double> gamma) {
  std::vector<png_color> palette;
  for (const Color color : PaddedPalette(image)) palette.push_back({color.red, color.green, color.blue});
  MemoryFile file;
  ErrorTrap trap(kCannotWrite);
  const WriteState state(trap);
  Require(state.info, kNoMemory);
  trap.Run([&] {
    png_set_write_fn(state.png, &file, AppendToFile, [](png_structp) {});
    Describe(state, image, resolution);
    if (image.IsIndexed()) png_set_PLTE(state.png, state.info, palette.data(), static_cast<int>(palette.size()));
    if (gamma) png_set_gAMA(state.png, state.info, *gamma);
    png_write_info(state.png, state.info);
    for (int y = 0; y < image.Height(); ++y) png_write_row(state.png, image.Row(y).data());
    png_write_end(state.png, nullptr);
  });
  return file.Take();
}

}  // namespace imagekit
