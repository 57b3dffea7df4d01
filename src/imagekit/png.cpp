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

// The library's own memory is charged to the load. It reports a block that it could not have as its own failure.
png_voidp Allocate(png_structp png, png_alloc_size_t bytes) {
  void* const block = ChargedMalloc(bytes);
  if (!block) static_cast<ErrorTrap*>(png_get_mem_ptr(png))->FailWith(kNoMemory);
  return block;
}

void Release(png_structp, png_voidp block) { ChargedFree(block); }

struct ReadState {
  explicit ReadState(ErrorTrap& trap)
      : png(png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &trap, OnError, OnWarning, &trap, Allocate, Release)) {}
  ReadState(const ReadState&) = delete;
  ~ReadState() { png_destroy_read_struct(&png, &info, nullptr); }

  png_structp png;
  png_infop info = png_create_info_struct(png);
};

struct WriteState {
  explicit WriteState(ErrorTrap& trap)
      : png(png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &trap, OnError, OnWarning, &trap, Allocate, Release)) {}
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
    const bool packed = Colors() == ColorKind::kTwoLevel && target.TakesOneBit();
    const Coding coding = packed ? Coding::kPacked : indexed ? Coding::kBytes : Coding::kRgba;
    Palette palette = indexed ? ReadPalette() : Palette();
    if (png_get_interlace_type(m_png, m_info) == PNG_INTERLACE_NONE || target.KeepsRows() || packed) {
      const int passes = PrepareRows(coding, true);
      target.Begin(GetSize(), DepthOf(coding), std::move(palette));
      return ReadPasses(
          passes, [&](int y) { return target.Row(y); }, [&](int y) { target.Done(y); });
    }
    // Each pass of an interlaced file fills a part of every row. A reduction of a true-colour picture needs only the
    // first passes, which are the picture sampled every 8, 4 or 2 pixels, and the decode stops behind them. Palettes
    // and two levels are often dithered, which a sample would alias, so every pass goes to the reduction as it comes.
    // Any other target that does not keep its rows is handed them once they are whole.
    if (!target.ReducesTo()) return ReadWholeThenHandOn(coding, std::move(palette), target);
    PrepareRows(coding, false);
    const int grid = indexed ? 1 : GridFor(*target.ReducesTo());
    if (grid == 1) return ReadEachPass(coding, std::move(palette), target);
    if (grid == kPassGrids[0]) return ReadFirstPass(coding, std::move(palette), target);
    ReadGrid(grid, coding, std::move(palette), target);
  }

 private:
  // How the rows are asked of the library: a byte for each palette index, red, green, blue and alpha, or as the
  // file packs them, which is for two-level files.
  enum class Coding { kBytes, kRgba, kPacked };

  static int DepthOf(Coding coding) { return coding == Coding::kRgba ? 32 : coding == Coding::kBytes ? 8 : 1; }

  // The spacing of the samples after the first 1, 3 and 5 passes.
  static constexpr std::array kPassGrids{8, 4, 2};
  static constexpr int kPasses = 7;
  // A reduction from a sample takes at least that many of its pixels each way for each pixel that it makes, so that
  // it stays close to the whole picture reduced.
  static constexpr int kSamplesPerPixel = 8;

  static Size GridSize(Size size, int grid) {
    return {(size.width + grid - 1) / grid, (size.height + grid - 1) / grid};
  }

  // The coarsest sample that serves the reduction, or 1 for the whole picture.
  int GridFor(Size reduced) const {
    for (const int grid : kPassGrids) {
      const Size sample = GridSize(GetSize(), grid);
      if (sample.width >= kSamplesPerPixel * reduced.width && sample.height >= kSamplesPerPixel * reduced.height)
        return grid;
    }
    return 1;
  }

  template <class EachRow>
  void ForEachPassRow(int passes, const EachRow& eachRow) {
    HeldBytes row(png_get_rowbytes(m_png, m_info));
    for (int pass = 0; pass < passes; ++pass) {
      const uint32_t columns = PNG_PASS_COLS(GetSize().width, pass), rows = PNG_PASS_ROWS(GetSize().height, pass);
      if (columns == 0 || rows == 0) continue;  // the library passes over empty passes
      for (uint32_t passRow = 0; passRow < rows; ++passRow) {
        BreakOffIfStopped();
        m_trap.Run([&] { png_read_row(m_png, row.data(), nullptr); });
        eachRow(pass, static_cast<int>(PNG_PASS_START_ROW(pass) + passRow * PNG_PASS_ROW_OFFSET(pass)), columns,
                ByteSpan(row));
      }
    }
  }

  void ReadEachPass(Coding coding, Palette palette, RowTarget& target) {
    target.BeginPasses(GetSize(), DepthOf(coding), std::move(palette));
    const size_t pixelBytes = DepthOf(coding) / 8;
    ForEachPassRow(kPasses, [&](int pass, int y, uint32_t columns, ByteSpan row) {
      target.PassRow(y, PNG_PASS_START_COL(pass), PNG_PASS_COL_OFFSET(pass), row.first(columns * pixelBytes));
    });
  }

  // With whole rows the library undoes the interlacing, handing each row once for each pass, and this gives the number
  // of passes (7 for an interlaced file, else 1). Without, it hands each pass's own rows.
  int PrepareRows(Coding coding, bool wholeRows) {
    int passes = 1;
    m_trap.Run([&] {
      if (coding == Coding::kBytes) png_set_packing(m_png);
      if (coding == Coding::kRgba) AskForRgba();
      if (wholeRows) passes = png_set_interlace_handling(m_png);
      png_read_update_info(m_png, m_info);
    });
    Require(png_get_rowbytes(m_png, m_info) == RowBytesOf(coding, GetSize().width));
    return passes;
  }

  static size_t RowBytesOf(Coding coding, int width) {
    return coding == Coding::kPacked ? BitsToBytes(width) : static_cast<size_t>(width) * DepthOf(coding) / 8;
  }

  template <class RowOf, class Done>
  void ReadPasses(int passes, const RowOf& rowOf, const Done& done) {
    for (int pass = 0; pass < passes; ++pass) {
      const bool last = pass == passes - 1;
      for (int y = 0; y < GetSize().height; ++y) {
        BreakOffIfStopped();
        const std::span<uint8_t> row = rowOf(y);
        m_trap.Run([&] { png_read_row(m_png, row.data(), nullptr); });
        if (last) done(y);
      }
    }
  }

  // A two-level picture is held at its 1 bit, the others at the target's depth.
  void ReadWholeThenHandOn(Coding coding, Palette palette, RowTarget& target) {
    const bool packed = png_get_bit_depth(m_png, m_info) == 1;
    const int passes = PrepareRows(packed ? Coding::kPacked : coding, true);
    Image whole(GetSize(), packed ? 1 : DepthOf(coding));
    ReadPasses(
        passes, [&](int y) { return whole.Row(y); }, [](int) {});
    target.Begin(GetSize(), DepthOf(coding), std::move(palette));
    for (int y = 0; y < GetSize().height; ++y) {
      const std::span<uint8_t> row = target.Row(y);
      if (packed) {
        for (int x = 0; x < GetSize().width; ++x) row[x] = PackedValue(whole.Row(y), x, 1);
      } else {
        std::ranges::copy(whole.Row(y), row.begin());
      }
      target.Done(y);
    }
  }

  // The first pass alone is every pixel whose column and row are multiples of 8, row after row.
  void ReadFirstPass(Coding coding, Palette palette, RowTarget& target) {
    const int grid = kPassGrids[0];
    target.BeginSample(GetSize(), grid, DepthOf(coding), std::move(palette));
    ForEachPassRow(1, [&](int, int y, uint32_t, ByteSpan row) {
      const std::span<uint8_t> into = target.Row(y / grid);
      std::copy_n(row.begin(), into.size(), into.begin());
      target.Done(y / grid);
    });
  }

  // The passes whose pixels lie on the grid are the first few, and between them they hold every pixel of it.
  void ReadGrid(int grid, Coding coding, Palette palette, RowTarget& target) {
    const size_t pixelBytes = DepthOf(coding) / 8;
    Image sample(GridSize(GetSize(), grid), DepthOf(coding));
    int passes = 0;
    while (PNG_PASS_START_COL(passes) % grid == 0 && PNG_PASS_START_ROW(passes) % grid == 0) ++passes;
    ForEachPassRow(passes, [&](int pass, int y, uint32_t columns, ByteSpan row) {
      uint8_t* const into = sample.Row(y / grid).data();
      for (uint32_t column = 0; column < columns; ++column) {
        const uint32_t x = PNG_PASS_START_COL(pass) + column * PNG_PASS_COL_OFFSET(pass);
        std::copy_n(&row[column * pixelBytes], pixelBytes, into + x / grid * pixelBytes);
      }
    });
    target.BeginSample(GetSize(), grid, sample.Depth(), std::move(palette));
    for (int y = 0; y < sample.Height(); ++y) {
      std::ranges::copy(sample.Row(y), target.Row(y).begin());
      target.Done(y);
    }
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
