#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#include "imagekit/codec_support.h"
#include "imagekit/formats.h"
#include "imagekit/palette.h"
#include "imagekit/rows.h"

namespace imagekit {
namespace {

// Set when the library was refused memory on this thread, so that its failure is told as want of memory.
thread_local bool t_refused = false;

// Reading a page, where a failure for want of memory is told as such.
template <class Read>
auto TellingWantOfMemory(Read read) {
  t_refused = false;
  try {
    return read();
  } catch (const Error& error) {
    if (t_refused && error.status == kCannotRead) throw Error(kNoMemory);
    throw;
  }
}

void SilenceLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
  });
}

class TiffFile {
 public:
  TiffFile(ByteSource& source, int page) : m_source(source) {
    Open("rm");
    Require(m_tiff && page >= 0 && (page == 0 || TIFFSetDirectory(*this, page)));
  }
  explicit TiffFile(MemoryFile& output) : m_source(output), m_output(&output) {
    Open("w");
    Require(m_tiff != nullptr, kCannotWrite);
  }
  TiffFile(const TiffFile&) = delete;

  operator TIFF*() const { return m_tiff.get(); }
  ByteSource& Source() const { return m_source; }

  template <class T>
  T Get(uint32_t tag) const {
    T value{};
    TIFFGetFieldDefaulted(*this, tag, &value);
    return value;
  }

 private:
  static TiffFile& Of(thandle_t handle) { return *static_cast<TiffFile*>(handle); }

  void Open(const char* mode) {
    SilenceLibrary();
    const std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(TIFFOpenOptionsAlloc(),
                                                                                   TIFFOpenOptionsFree);
    Require(options != nullptr, kNoMemory);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), LargestBlock());
    const auto close = [](thandle_t) { return 0; };
    const auto size = [](thandle_t handle) -> toff_t { return Of(handle).m_source.Size(); };
    m_tiff.reset(TIFFClientOpenExt("", mode, this, Read, Write, Seek, close, size, nullptr, nullptr, options.get()));
  }

  static tmsize_t Read(thandle_t handle, void* buffer, tmsize_t wanted) {
    TiffFile& file = Of(handle);
    const uint64_t size = file.m_source.Size();
    const auto count = static_cast<size_t>(std::min<uint64_t>(wanted, size - std::min(size, file.m_position)));
    return file.Advance(file.m_source.ReadAt(file.m_position, {static_cast<uint8_t*>(buffer), count}) ? count : 0);
  }

  static tmsize_t Write(thandle_t handle, void* buffer, tmsize_t count) {
    TiffFile& file = Of(handle);
    const ByteSpan bytes(static_cast<const uint8_t*>(buffer), count);
    return file.Advance(file.m_output && file.m_output->WriteAt(file.m_position, bytes) ? count : 0);
  }

  static toff_t Seek(thandle_t handle, toff_t offset, int origin) {
    TiffFile& file = Of(handle);
    const uint64_t base = origin == SEEK_END ? file.m_source.Size() : origin == SEEK_CUR ? file.m_position : 0;
    return file.m_position = base + offset;
  }

  tmsize_t Advance(size_t count) {
    m_position += count;
    return static_cast<tmsize_t>(count);
  }

  ByteSource& m_source;
  MemoryFile* m_output = nullptr;
  uint64_t m_position = 0;
  std::unique_ptr<TIFF, decltype(&TIFFClose)> m_tiff{nullptr, TIFFClose};
};

Size SizeOf(const TiffFile& file) {
  return {static_cast<int>(file.Get<uint32_t>(TIFFTAG_IMAGEWIDTH)),
          static_cast<int>(file.Get<uint32_t>(TIFFTAG_IMAGELENGTH))};
}

ImageResolution ResolutionOf(const TiffFile& file) {
  const auto density = [&file](uint32_t tag) {
    const float value = file.Get<float>(tag);
    return value > 0 && value < 1e9 ? static_cast<int>(value + 0.5) : 0;
  };
  const uint16_t unit = file.Get<uint16_t>(TIFFTAG_RESOLUTIONUNIT);
  return {density(TIFFTAG_XRESOLUTION), density(TIFFTAG_YRESOLUTION),
          unit == RESUNIT_INCH || unit == RESUNIT_CENTIMETER ? ResolutionUnit{unit} : ResolutionUnit::kNone};
}

// The most that a byte of each coding can give. A fax coding takes at least a bit a row, and JPEG a bit an 8 x 8 block
// of any sample. The others are held to twice what the densest general coding gives (zstd's runs, about 33,000),
// except two that may describe a flat picture of any size in a few bytes.
std::optional<uint64_t> BestRatio(const TiffFile& file) {
  const uint64_t samples = std::max<uint16_t>(file.Get<uint16_t>(TIFFTAG_SAMPLESPERPIXEL), 1);
  switch (file.Get<uint16_t>(TIFFTAG_COMPRESSION)) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    case COMPRESSION_LZW: return 4096;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 1032;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return 8 * static_cast<uint64_t>(TIFFScanlineSize64(file));
    case COMPRESSION_OJPEG:
    case COMPRESSION_JPEG: return 8 * 64 * 2 * samples;
    case COMPRESSION_JBIG:
    case COMPRESSION_LERC: return std::nullopt;
    default: return 1 << 16;
  }
}

// The bytes of the file that some strip or tile draws on. Strips may lawfully share bytes, but what several share
// counts once. Writers lay strips out in order, and the library makes many of one strip that it chops, so the union is
// taken in one pass over ranges in order, and only ranges out of order are gathered and sorted.
uint64_t BytesDrawnOn(const TiffFile& file, uint32_t count, uint64_t fileSize) {
  using Range = std::pair<uint64_t, uint64_t>;
  const auto range = [&](uint32_t i) {
    const uint64_t offset = TIFFGetStrileOffset(file, i), bytes = TIFFGetStrileByteCount(file, i);
    return offset < fileSize ? Range{offset, offset + std::min(bytes, fileSize - offset)} : Range{};
  };
  // Of ranges in order of their first byte.
  uint64_t held = 0, end = 0;
  const auto unite = [&](const Range& r) {
    if (r.second <= end) return;
    held += r.second - std::max(r.first, end);
    end = r.second;
  };
  // The library gives strips that the file leaves out one range each, the same for all, and those are gathered once.
  uint64_t ranges = 0;
  Range before;
  bool ordered = true;
  for (uint32_t i = 0; i < count; ++i) {
    const Range r = range(i);
    if (r.first == r.second || r == before) continue;
    ++ranges;
    ordered = ordered && r.first >= before.first;
    before = r;
    if (ordered) unite(r);
  }
  if (ordered) return held;
  const Charge charge(ranges * sizeof(Range));
  std::vector<Range> gathered;
  gathered.reserve(static_cast<size_t>(ranges));
  for (uint32_t i = 0; i < count; ++i)
    if (const Range r = range(i); r.first != r.second && (gathered.empty() || r != gathered.back()))
      gathered.push_back(r);
  std::ranges::sort(gathered);
  held = end = 0;
  for (const Range& r : gathered) unite(r);
  return held;
}

// What the strips or tiles give, against what their bytes in the file can hold. The data of an old-style JPEG may lie
// anywhere in the file.
void RequireDataForPicture(const TiffFile& file, uint64_t fileSize) {
  const uint16_t compression = file.Get<uint16_t>(TIFFTAG_COMPRESSION);
  Require(TIFFIsCODECConfigured(compression));
  const std::optional<uint64_t> ratio = BestRatio(file);
  if (!ratio) return;
  const bool tiled = TIFFIsTiled(file);
  const uint32_t count = tiled ? TIFFNumberOfTiles(file) : TIFFNumberOfStrips(file);
  const uint32_t height = file.Get<uint32_t>(TIFFTAG_IMAGELENGTH);
  const uint32_t rowsPerStrip = std::clamp<uint32_t>(file.Get<uint32_t>(TIFFTAG_ROWSPERSTRIP), 1, std::max(height, 1u));
  const uint32_t stripsPerPlane = (height + rowsPerStrip - 1) / rowsPerStrip;
  uint64_t given = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t firstRow = stripsPerPlane ? i % stripsPerPlane * rowsPerStrip : 0;
    given += tiled ? TIFFTileSize64(file) : TIFFVStripSize64(file, std::min(rowsPerStrip, height - firstRow));
  }
  const uint64_t held = compression == COMPRESSION_OJPEG ? fileSize : BytesDrawnOn(file, count, fileSize);
  Require(given / *ratio <= held);
}

// The library takes the first extra sample as alpha.
bool HasAssociatedAlpha(const TiffFile& file) {
  uint16_t count = 0;
  const uint16_t* kinds = nullptr;
  return TIFFGetField(file, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count > 0 && kinds[0] == EXTRASAMPLE_ASSOCALPHA;
}

// The library multiplies colours by an unassociated alpha. Told that this is done already, it leaves them as stored.
void KeepStoredColors(const TiffFile& file) {
  uint16_t count = 0;
  const uint16_t* kinds = nullptr;
  if (!TIFFGetField(file, TIFFTAG_EXTRASAMPLES, &count, &kinds) || count == 0) return;
  std::vector<uint16_t> changed(kinds, kinds + count);
  std::ranges::replace(changed, EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_ASSOCALPHA);
  TIFFSetField(file, TIFFTAG_EXTRASAMPLES, count, changed.data());
}

// Colours stored multiplied by their alpha are divided by it again, so that they look as every other format's do
// once alpha is dropped. Where alpha is 0, any colour left over is as bright as it gets.
void DivideByAlpha(std::span<uint8_t> pixels) {
  for (size_t i = 0; i < pixels.size(); i += 4) {
    const uint32_t alpha = pixels[i + 3];
    if (alpha == kOpaque) continue;
    for (size_t c = i; c < i + 3; ++c) {
      const uint32_t divided = alpha == 0 ? (pixels[c] ? kOpaque : 0) : (pixels[c] * 255u + alpha / 2) / alpha;
      pixels[c] = static_cast<uint8_t>(std::min<uint32_t>(divided, kOpaque));
    }
  }
}

bool IsMirrored(uint16_t o) {
  return o == ORIENTATION_TOPRIGHT || o == ORIENTATION_RIGHTTOP || o == ORIENTATION_BOTRIGHT ||
         o == ORIENTATION_RIGHTBOT;
}
bool IsUpsideDown(uint16_t o) {
  return o == ORIENTATION_BOTRIGHT || o == ORIENTATION_RIGHTBOT || o == ORIENTATION_BOTLEFT || o == ORIENTATION_LEFTBOT;
}

// A row of 32 bits packed to 1, as 1 the pixels within half the distance to white of black. A two-level page has two
// colours, so each is weighed once a run.
void PackDarkPixels(ByteSpan colors, std::span<uint8_t> packed) {
  constexpr int kDark = 3 * 128 * 128;
  std::ranges::fill(packed, 0);
  uint32_t weighed = 0;
  bool dark = false;
  for (size_t x = 0; x < colors.size() / 4; ++x) {
    uint32_t color;
    std::memcpy(&color, &colors[4 * x], sizeof color);
    if (x == 0 || color != weighed) {
      weighed = color;
      dark = SquaredDistance(Color::At(&colors[4 * x]), kBlack) <= kDark;
    }
    if (dark) packed[x / 8] |= static_cast<uint8_t>(0x80 >> x % 8);
  }
}

// The coefficients that libjpeg keeps of a strip or tile of JPEG data until its last scan, when it is progressive, as
// the library's own check counts them (which it leaves off): every block of every component, to whole units. The
// library refuses a frame larger than its strip or tile before libjpeg allocates, so the frame counts at most at that.
uint64_t ProgressiveCoefficients(ByteSource& source, uint64_t offset, uint64_t bytes, Size segment) {
  constexpr int kMarkersLooked = 64;
  const auto read = [&](uint64_t at, size_t count) {
    Bytes out(count);
    return at + count <= bytes && source.ReadAt(offset + at, out) ? out : Bytes();
  };
  const Bytes start = read(0, 2);
  if (start.size() != 2 || start[0] != 0xFF || start[1] != 0xD8) return 0;
  uint64_t at = 2;
  for (int i = 0; i < kMarkersLooked; ++i) {
    const Bytes marker = read(at, 4);
    if (marker.empty() || marker[0] != 0xFF) return 0;
    const uint8_t code = marker[1];
    const size_t length = marker[2] << 8 | marker[3];
    const bool frame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
    if (code == 0xDA || (frame && code != 0xC2 && code != 0xC6 && code != 0xCA && code != 0xCE)) return 0;
    if (!frame) {
      at += 2 + length;
      continue;
    }
    const Bytes header = read(at + 4, std::max<size_t>(length, 2) - 2);
    ByteReader reader(header);
    reader.Skip(1);
    const uint32_t height = std::min<uint32_t>(reader.Big<uint16_t>(), segment.height);
    const uint32_t width = std::min<uint32_t>(reader.Big<uint16_t>(), segment.width), count = reader.Byte();
    std::vector<std::pair<uint32_t, uint32_t>> sampling;
    for (uint32_t c = 0; c < count && reader.Ok(); ++c) {
      reader.Skip(1);
      const uint8_t factors = reader.Byte();
      reader.Skip(1);
      sampling.emplace_back(std::max(factors >> 4, 1), std::max(factors & 15, 1));
    }
    if (!reader.Ok()) return 0;
    uint32_t most[2] = {1, 1};
    for (const auto& [h, v] : sampling) most[0] = std::max(most[0], h), most[1] = std::max(most[1], v);
    uint64_t blocks = 0;
    for (const auto& [h, v] : sampling) {
      const uint64_t across = (uint64_t{width} * h + 8 * most[0] - 1) / (8 * most[0]);
      const uint64_t down = (uint64_t{height} * v + 8 * most[1] - 1) / (8 * most[1]);
      blocks += (across + h - 1) / h * h * ((down + v - 1) / v * v);
    }
    return blocks * 64 * sizeof(int16_t);
  }
  return 0;
}

// Charges what libjpeg keeps of the largest progressive strip or tile of a page, each looked at once, before the
// library decodes it.
class JpegCoefficients {
 public:
  explicit JpegCoefficients(const TiffFile& file)
      : m_file(file), m_jpeg(file.Get<uint16_t>(TIFFTAG_COMPRESSION) == COMPRESSION_JPEG) {
    if (m_jpeg) m_looked.resize(TIFFIsTiled(file) ? TIFFNumberOfTiles(file) : TIFFNumberOfStrips(file));
  }

  // The rows of a band, in every plane.
  void Before(uint32_t first, uint32_t count) {
    if (!m_jpeg) return;
    const bool tiled = TIFFIsTiled(m_file);
    const uint32_t width = m_file.Get<uint32_t>(TIFFTAG_IMAGEWIDTH);
    const uint32_t across = tiled ? std::max(m_file.Get<uint32_t>(TIFFTAG_TILEWIDTH), 1u) : width;
    const uint32_t down = std::max(m_file.Get<uint32_t>(tiled ? TIFFTAG_TILELENGTH : TIFFTAG_ROWSPERSTRIP), 1u);
    const bool separate = m_file.Get<uint16_t>(TIFFTAG_PLANARCONFIG) == PLANARCONFIG_SEPARATE;
    const uint16_t planes = separate ? m_file.Get<uint16_t>(TIFFTAG_SAMPLESPERPIXEL) : 1;
    for (uint16_t plane = 0; plane < planes; ++plane)
      for (uint64_t y = first / down * down; y < uint64_t{first} + count; y += down)
        for (uint64_t x = 0; x < width; x += across) {
          const uint32_t row = static_cast<uint32_t>(y), column = static_cast<uint32_t>(x);
          Look(tiled ? TIFFComputeTile(m_file, column, row, 0, plane) : TIFFComputeStrip(m_file, row, plane));
        }
  }

 private:
  void Look(uint32_t strile) {
    if (strile >= m_looked.size() || m_looked[strile]) return;
    m_looked[strile] = true;
    const uint64_t offset = TIFFGetStrileOffset(m_file, strile), bytes = TIFFGetStrileByteCount(m_file, strile);
    const uint64_t held = ProgressiveCoefficients(m_file.Source(), offset, bytes, Segment());
    if (held > m_charge.Bytes()) m_charge.Resize(held);
  }

  // The largest that a strip or tile may be.
  Size Segment() const {
    if (TIFFIsTiled(m_file))
      return {static_cast<int>(std::min<uint32_t>(m_file.Get<uint32_t>(TIFFTAG_TILEWIDTH), kLongestSide)),
              static_cast<int>(std::min<uint32_t>(m_file.Get<uint32_t>(TIFFTAG_TILELENGTH), kLongestSide))};
    const uint32_t height = m_file.Get<uint32_t>(TIFFTAG_IMAGELENGTH);
    return {static_cast<int>(std::min<uint32_t>(m_file.Get<uint32_t>(TIFFTAG_IMAGEWIDTH), kLongestSide)),
            static_cast<int>(std::min({m_file.Get<uint32_t>(TIFFTAG_ROWSPERSTRIP), height, uint32_t{kLongestSide}}))};
  }

  const TiffFile& m_file;
  bool m_jpeg;
  std::vector<bool> m_looked;
  Charge m_charge;
};

// The pixels of a page as the library converts them, in the order in which they are stored: a band of strips or tiles
// at a time, an eighth of what a reduced load may hold (8 MiB), or, where one strip alone would make too large a band,
// one row at a time through the library's own conversion of a row. The library turns a band upright only within itself,
// so turning the page is left to the reader of the rows.
class ColorRows {
 public:
  explicit ColorRows(const TiffFile& file) : m_file(file), m_coefficients(file) {
    char message[1024] = "";
    Require(TIFFRGBAImageOK(file, message));
    m_ending.state = &m_state;
    Require(TIFFRGBAImageBegin(&m_state, file, true, message));
    m_state.req_orientation = m_state.orientation;
    Require(GetSize().width > 0 && GetSize().height > 0 && GetSize().FitsIn({kLongestSide, kLongestSide}), kNoMemory);
    const bool tiled = TIFFIsTiled(file);
    const uint32_t unit = std::clamp<uint32_t>(file.Get<uint32_t>(tiled ? TIFFTAG_TILELENGTH : TIFFTAG_ROWSPERSTRIP), 1,
                                               GetSize().height);
    const uint64_t unitBytes = uint64_t{unit} * RowBytes();
    const uint64_t bandBytes = ReducedLoadLimit() / 8;
    m_byRow = unitBytes > bandBytes && !tiled && m_state.isContig && m_state.photometric != PHOTOMETRIC_YCBCR;
    const uint64_t bandRows = m_byRow ? 1 : unit * std::max<uint64_t>(1, bandBytes / unitBytes);
    m_bandHeight = static_cast<int>(std::min<uint64_t>(bandRows, GetSize().height));
    m_charge = Charge(m_bandHeight * RowBytes() + (m_byRow ? TIFFScanlineSize64(file) : 0));
  }
  ColorRows(const ColorRows&) = delete;

  Size GetSize() const { return {static_cast<int>(m_state.width), static_cast<int>(m_state.height)}; }
  int BandHeight() const { return m_bandHeight; }

  // Gives the number of rows read.
  int ReadBand(int first) {
    const int count = std::min(m_bandHeight, GetSize().height - first);
    m_coefficients.Before(first, count);
    m_band.resize(size_t{m_state.width} * count);
    if (m_byRow) {
      m_stored.resize(static_cast<size_t>(TIFFScanlineSize(m_file)));
      Require(!m_stored.empty() && TIFFReadScanline(m_file, m_stored.data(), first) == 1);
      m_state.put.contig(&m_state, m_band.data(), 0, 0, m_state.width, 1, 0, 0, m_stored.data());
      return count;
    }
    m_state.row_offset = first;
    m_state.col_offset = 0;
    Require(TIFFRGBAImageGet(&m_state, m_band.data(), m_state.width, count));
    return count;
  }

  // On a little-endian machine the library's packed pixels lie in our order.
  void CopyRow(int inBand, std::span<uint8_t> out) const {
    const auto* const row = reinterpret_cast<const uint8_t*>(m_band.data() + size_t{m_state.width} * inBand);
    std::copy_n(row, out.size(), out.begin());
    if (IsMirrored()) {
      auto* const pixels = reinterpret_cast<uint32_t*>(out.data());
      std::reverse(pixels, pixels + m_state.width);
    }
  }

  // The stored row's place in the upright picture.
  int PictureRow(int stored) const { return IsUpsideDown() ? GetSize().height - 1 - stored : stored; }

 private:
  uint64_t RowBytes() const { return uint64_t{m_state.width} * 4; }

  bool IsMirrored() const { return imagekit::IsMirrored(m_state.orientation); }
  bool IsUpsideDown() const { return imagekit::IsUpsideDown(m_state.orientation); }

  const TiffFile& m_file;
  JpegCoefficients m_coefficients;
  TIFFRGBAImage m_state{};
  // Ends the conversion however it is left, the constructor's failures too: a beginning that fails may leave tables
  // behind.
  struct Ending {
    TIFFRGBAImage* state = nullptr;
    ~Ending() {
      if (state) TIFFRGBAImageEnd(state);
    }
  } m_ending;
  bool m_byRow = false;
  int m_bandHeight = 1;
  Charge m_charge;  // for the band and the stored row
  std::vector<uint32_t> m_band;
  Bytes m_stored;
};

void DescribePalette(const TiffFile& file, const Palette& palette) {
  std::array<uint16_t, kFullPalette> reds{}, greens{}, blues{};
  for (size_t i = 0; i < palette.size(); ++i) {
    reds[i] = palette[i].red * 257;
    greens[i] = palette[i].green * 257;
    blues[i] = palette[i].blue * 257;
  }
  TIFFSetField(file, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
  TIFFSetField(file, TIFFTAG_COLORMAP, reds.data(), greens.data(), blues.data());
}

void DescribeColors(const TiffFile& file, const Image& image) {
  static constexpr uint16_t kAlpha[] = {EXTRASAMPLE_UNASSALPHA};
  TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, std::min(image.Depth(), 8));
  TIFFSetField(file, TIFFTAG_SAMPLESPERPIXEL, std::max(image.Depth() / 8, 1));
  if (image.Depth() == 32) TIFFSetField(file, TIFFTAG_EXTRASAMPLES, 1, kAlpha);
  if (!image.IsIndexed()) {
    TIFFSetField(file, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  } else if (image.Depth() == 1 && image.GetPalette() == Palette{kWhite, kBlack}) {
    TIFFSetField(file, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  } else {
    DescribePalette(file, image.GetPalette());
  }
}

void Describe(const TiffFile& file, const Image& image, const ImageResolution& resolution) {
  TIFFSetField(file, TIFFTAG_IMAGEWIDTH, image.Width());
  TIFFSetField(file, TIFFTAG_IMAGELENGTH, image.Height());
  TIFFSetField(file, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(file, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  DescribeColors(file, image);
  TIFFSetField(file, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(file, 0));
  TIFFSetField(file, TIFFTAG_XRESOLUTION, static_cast<double>(resolution.x));
  TIFFSetField(file, TIFFTAG_YRESOLUTION, static_cast<double>(resolution.y));
  TIFFSetField(file, TIFFTAG_RESOLUTIONUNIT, static_cast<int>(resolution.unit));
}

void WritePage(const TiffFile& file, const Image& image, const ImageResolution& resolution) {
  Describe(file, image, resolution);
  // Without compression the library does not write to the row.
  for (int y = 0; y < image.Height(); ++y)
    Require(TIFFWriteScanline(file, const_cast<uint8_t*>(image.Row(y).data()), y, 0) == 1, kCannotWrite);
  Require(TIFFFlush(file), kCannotWrite);
}

// A two-level page of strips in black and white, a row at a time as it is stored: the library's colours would take 32
// times the room and far longer. False for any other.
bool ReadStoredBits(const TiffFile& file, RowTarget& target) {
  const uint16_t photometric = file.Get<uint16_t>(TIFFTAG_PHOTOMETRIC);
  if (TIFFIsTiled(file) || (photometric != PHOTOMETRIC_MINISWHITE && photometric != PHOTOMETRIC_MINISBLACK))
    return false;
  char message[1024] = "";
  Require(TIFFRGBAImageOK(file, message));
  const Size size = SizeOf(file);
  Require(size.width > 0 && size.height > 0 && size.FitsIn({kLongestSide, kLongestSide}), kNoMemory);
  const uint16_t orientation = file.Get<uint16_t>(TIFFTAG_ORIENTATION);
  const uint8_t flip = photometric == PHOTOMETRIC_MINISWHITE ? 0 : 0xFF;  // so that dark is 1
  const size_t rowBytes = RowBytes(size.width, 1);
  const uint8_t lastBits = static_cast<uint8_t>(0xFF << (8 * rowBytes - size.width));
  const Charge charge(2 * rowBytes);
  Bytes stored(rowBytes), mirrored(rowBytes);
  Require(static_cast<size_t>(TIFFScanlineSize64(file)) == rowBytes);
  target.Begin(size, 1, {kWhite, kBlack});
  for (int y = 0; y < size.height; ++y) {
    Require(TIFFReadScanline(file, stored.data(), y) == 1);
    for (uint8_t& byte : stored) byte ^= flip;
    stored.back() &= lastBits;
    if (IsMirrored(orientation)) {
      std::ranges::fill(mirrored, 0);
      for (int x = 0; x < size.width; ++x)
        if (PackedValue(stored, x, 1)) mirrored[(size.width - 1 - x) / 8] |= 0x80 >> (size.width - 1 - x) % 8;
      std::swap(stored, mirrored);
    }
    const int row = IsUpsideDown(orientation) ? size.height - 1 - y : y;
    if (std::ranges::all_of(stored, [](uint8_t byte) { return byte == 0; })) {
      target.Blank(row);  // most of a page is white
      continue;
    }
    std::ranges::copy(stored, target.Row(row).begin());
    target.Done(row);
  }
  return true;
}

// A two-level page goes on at 1 bit, dark as 1 and the palette white then black, so that what holds it holds no more
// than its data measured. The library gives its pixels as black or white.
void DecodePage(ByteSource& source, int page, RowTarget& target) {
  const TiffFile file(source, page);
  RequireDataForPicture(file, source.Size());
  const bool associated = HasAssociatedAlpha(file);
  const bool twoLevel =
      file.Get<uint16_t>(TIFFTAG_BITSPERSAMPLE) == 1 && file.Get<uint16_t>(TIFFTAG_SAMPLESPERPIXEL) == 1;
  if (twoLevel && ReadStoredBits(file, target)) return;
  KeepStoredColors(file);
  ColorRows rows(file);
  target.Begin(rows.GetSize(), twoLevel ? 1 : 32, twoLevel ? Palette{kWhite, kBlack} : Palette{});
  const Charge rowCharge(twoLevel ? RowBytes(rows.GetSize().width, 32) : 0);
  Bytes colors(rowCharge.Bytes());
  for (int first = 0; first < rows.GetSize().height; first += rows.BandHeight()) {
    const int count = rows.ReadBand(first);
    for (int i = 0; i < count; ++i) {
      const int y = rows.PictureRow(first + i);
      const std::span<uint8_t> row = target.Row(y);
      if (twoLevel) {
        rows.CopyRow(i, colors);
        PackDarkPixels(colors, row);
      } else {
        rows.CopyRow(i, row);
        if (associated) DivideByAlpha(row);
      }
      target.Done(y);
    }
  }
}

}  // namespace

Dimensions GetTIFFDimensions(ByteSource& source, int page) {
  return TellingWantOfMemory([&] {
    const TiffFile file(source, page);
    const int64_t bits =
        int64_t{file.Get<uint16_t>(TIFFTAG_BITSPERSAMPLE)} * file.Get<uint16_t>(TIFFTAG_SAMPLESPERPIXEL);
    return Dimensions{SizeOf(file), ColorKindOf(static_cast<int>(std::min<int64_t>(bits, 32))), ResolutionOf(file)};
  });
}

void DecodeTIFF(ByteSource& source, int page, RowTarget& target) {
  TellingWantOfMemory([&] { DecodePage(source, page, target); });
}

Image ReadTIFF(ByteSource& source, int page) {
  return DecodeWhole([&](RowTarget& rows) { DecodeTIFF(source, page, rows); });
}

Bytes WriteTIFF(const Image& image, const ImageResolution& resolution) {
  Require(!image.IsEmpty(), kBadArgument);
  MemoryFile output;
  WritePage(TiffFile(output), image, resolution);
  return output.Take();
}

}  // namespace imagekit

// Where the library is linked in, as in the product, it takes all its memory through these in place of its own, so that
// what it holds is charged to the load that it serves as the picture is. Its own would bring its file functions, which
// we do not use, and these two handlers, which stay empty. A shared library calls some of its own directly.
#ifdef BRINDLECOVE_TIFF_MEMORY
namespace {

void* Refused(void* block) {
  if (!block) imagekit::t_refused = true;
  return block;
}

}  // namespace

extern "C" {

TIFFErrorHandler _TIFFwarningHandler = nullptr;
TIFFErrorHandler _TIFFerrorHandler = nullptr;

void* _TIFFmalloc(tmsize_t bytes) {
  return bytes > 0 ? Refused(imagekit::ChargedMalloc(static_cast<size_t>(bytes))) : nullptr;
}

void* _TIFFcalloc(tmsize_t count, tmsize_t size) {
  if (count <= 0 || size <= 0 || count > TIFF_TMSIZE_T_MAX / size) return nullptr;
  void* const block = _TIFFmalloc(count * size);
  if (block) std::memset(block, 0, static_cast<size_t>(count * size));
  return block;
}

void* _TIFFrealloc(void* block, tmsize_t bytes) {
  return bytes >= 0 ? Refused(imagekit::ChargedRealloc(block, static_cast<size_t>(bytes))) : nullptr;
}

void _TIFFfree(void* block) { imagekit::ChargedFree(block); }

void _TIFFmemset(void* block, int value, tmsize_t bytes) { std::memset(block, value, static_cast<size_t>(bytes)); }

void _TIFFmemcpy(void* to, const void* from, tmsize_t bytes) { std::memcpy(to, from, static_cast<size_t>(bytes)); }

int _TIFFmemcmp(const void* a, const void* b, tmsize_t bytes) { return std::memcmp(a, b, static_cast<size_t>(bytes)); }

}  // extern "C"
#endif
