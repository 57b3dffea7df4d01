#include "imagekit/progressive_jpeg.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <optional>
#include <utility>

#include "imagekit/color.h"
#include "imagekit/palette.h"

namespace imagekit {
namespace {

// Where the library raises an error for a file, so does this reader; where it only warns, this goes on as it does.

constexpr uint8_t kPrefix = 0xFF;
constexpr uint8_t kStuffed = 0x00;
constexpr uint8_t kTEM = 0x01;
constexpr uint8_t kSOF0 = 0xC0, kDHT = 0xC4, kJPG = 0xC8, kDAC = 0xCC, kSOF15 = 0xCF;
constexpr uint8_t kRST0 = 0xD0, kRST7 = 0xD7, kSOI = 0xD8, kEOI = 0xD9, kSOS = 0xDA, kDQT = 0xDB, kDNL = 0xDC,
                  kDRI = 0xDD;
constexpr uint8_t kAPP0 = 0xE0, kAPP15 = 0xEF, kCOM = 0xFE;

constexpr int kTables = 4;
constexpr int kMostComponentsInScan = 4;
constexpr int kMostBlocksInMcu = 10;
constexpr int kLastCoefficient = 63;
constexpr int kMostApproximationBits = 13;
constexpr int kLongestCode = 16;
constexpr int kLargestDcCategory = 15;
constexpr size_t kBufferSize = 64 << 10;

bool IsRestart(int code) { return code >= kRST0 && code <= kRST7; }

// The file, read forwards through a buffer. The coded data of a scan may hand back the marker that ended it.
class Stream {
 public:
  explicit Stream(ByteSource& source) : m_source(source), m_size(source.Size()) {}

  // -1 at the end of the file.
  int Next() {
    if (m_at == m_end && !Refill()) return -1;
    return m_buffer[m_at++];
  }

  // The code of the marker after a 0xFF, past any fill bytes; -1 at the end of the file.
  int MarkerCode() {
    int code = Next();
    while (code == kPrefix) code = Next();
    return code;
  }

  void Hold(int code) { m_held = code; }

  // Passes over coded data, stuffed bytes, restarts unless they are asked for, and anything else up to the next marker.
  std::optional<uint8_t> NextMarker(bool restarts = false) {
    if (const int held = std::exchange(m_held, -1); held >= 0 && (restarts || !IsRestart(held))) {
      return static_cast<uint8_t>(held);
    }
    while (SkipToPrefix()) {
      const int code = MarkerCode();
      if (code < 0) break;
      if (code != kStuffed && code != kTEM && (restarts || !IsRestart(code))) return static_cast<uint8_t>(code);
    }
    return {};
  }

  // A marker segment's content, after its length.
  Bytes Segment() {
    const int high = Next(), low = Next();
    Require(low >= 0);
    const int length = high << 8 | low;
    Require(length >= 2);
    Bytes content(length - 2);
    for (uint8_t& byte : content) {
      const int next = Next();
      Require(next >= 0);
      byte = static_cast<uint8_t>(next);
    }
    return content;
  }

 private:
  bool Refill() {
    const auto count = static_cast<size_t>(std::min<uint64_t>(m_size - m_position, m_buffer.size()));
    if (count == 0) return false;
    Require(m_source.ReadAt(m_position, std::span(m_buffer).first(count)));
    m_position += count;
    m_at = 0;
    m_end = count;
    return true;
  }

  // Most of a file is coded data, so this is what runs longest.
  bool SkipToPrefix() {
    for (;;) {
      const void* prefix = std::memchr(m_buffer.data() + m_at, kPrefix, m_end - m_at);
      if (prefix) {
        m_at = static_cast<const uint8_t*>(prefix) - m_buffer.data() + 1;
        return true;
      }
      m_at = m_end;
      if (!Refill()) return false;
    }
  }

  ByteSource& m_source;
  uint64_t m_size;
  uint64_t m_position = 0;
  Bytes m_buffer = Bytes(kBufferSize);
  size_t m_at = 0;
  size_t m_end = 0;
  int m_held = -1;
};

// The coded bits of a scan, first bit highest. Past a marker the data is missing, and zeros stand in for it; past the
// end of the file the picture is truncated.
class BitReader {
 public:
  explicit BitReader(Stream& stream) : m_stream(stream) {}

  int Bit() { return Take(1); }

  // From 1 to 16 bits.
  int Take(int count) {
    if (m_count < count) Fill(count);
    const auto value = static_cast<int>(m_bits >> (32 - count));
    m_bits <<= count;
    m_count -= count;
    return value;
  }

  // Zeros have stood in for data since the last restart.
  bool RanShort() const { return m_short; }

  // Drops what is left of the byte, and reads on after the restart marker that should come next. Another marker
  // leaves the rest of the scan missing.
  void Restart() {
    m_bits = 0;
    m_count = 0;
    const std::optional<uint8_t> marker = m_stream.NextMarker(true);
    Require(marker.has_value());
    m_stopped = m_short = !IsRestart(*marker);
    if (m_stopped) m_stream.Hold(*marker);
  }

 private:
  void Fill(int count) {
    while (m_count <= 24 && !m_stopped) {
      int byte = m_stream.Next();
      if (byte == kPrefix) {
        const int code = m_stream.MarkerCode();
        if (code != kStuffed) {
          m_stopped = true;
          m_atEnd = code < 0;
          m_stream.Hold(code);
          break;
        }
      } else if (byte < 0) {
        m_stopped = m_atEnd = true;
        break;
      }
      m_bits |= static_cast<uint32_t>(byte) << (24 - m_count);
      m_count += 8;
    }
    if (m_count < count) {
      Require(!m_atEnd);
      m_short = true;
      m_count = 32;
    }
  }

  Stream& m_stream;
  uint32_t m_bits = 0;
  int m_count = 0;
  bool m_stopped = false;
  bool m_atEnd = false;
  bool m_short = false;
};

struct HuffmanSpec {
  std::array<uint8_t, kLongestCode + 1> counts{};  // of codes of each length, from 1
  Bytes symbols;
};

// Codes of one length are consecutive numbers, so a code is found by its length and its distance from the first.
// Tables of AC bands are only checked, as the library checks them.
class HuffmanDecoder {
 public:
  HuffmanDecoder(const HuffmanSpec& spec, bool dc) : m_symbols(spec.symbols) {
    Require(!dc || std::ranges::all_of(m_symbols, [](uint8_t symbol) { return symbol <= kLargestDcCategory; }));
    int code = 0, index = 0;
    for (int length = 1; length <= kLongestCode; ++length) {
      m_first[length] = index;
      m_smallest[length] = code;
      code += spec.counts[length];
      index += spec.counts[length];
      m_largest[length] = spec.counts[length] ? code - 1 : -1;
      Require(code < 1 << length);  // the code of all ones is not allowed
      code <<= 1;
    }
  }

  // A difference of the DC coefficient from the block before. A code that the table lacks counts as no difference.
  int Difference(BitReader& bits) const {
    const int category = Category(bits);
    if (category == 0) return 0;
    const int value = bits.Take(category);
    return value < 1 << (category - 1) ? value - (1 << category) + 1 : value;
  }

 private:
  int Category(BitReader& bits) const {
    int code = 0;
    for (int length = 1; length <= kLongestCode; ++length) {
      code = code << 1 | bits.Bit();
      if (code <= m_largest[length]) return m_symbols[m_first[length] + code - m_smallest[length]];
    }
    return 0;
  }

  Bytes m_symbols;
  std::array<int, kLongestCode + 1> m_first{};
  std::array<int, kLongestCode + 1> m_smallest{};
  std::array<int, kLongestCode + 1> m_largest{};
};

// The library's YCbCr conversion, in its fixed point, so that the same samples give the same colours.
struct ColorTables {
  static constexpr int kScaleBits = 16;
  static constexpr int32_t kHalf = 1 << (kScaleBits - 1);
  static constexpr int32_t Fixed(double value) { return static_cast<int32_t>(value * (1 << kScaleBits) + 0.5); }

  constexpr ColorTables() {
    for (int i = 0; i < 256; ++i) {
      const int x = i - 128;
      redFromCr[i] = (Fixed(1.40200) * x + kHalf) >> kScaleBits;
      blueFromCb[i] = (Fixed(1.77200) * x + kHalf) >> kScaleBits;
      greenFromCr[i] = -Fixed(0.71414) * x;
      greenFromCb[i] = -Fixed(0.34414) * x + kHalf;
    }
  }

  std::array<int32_t, 256> redFromCr{}, blueFromCb{}, greenFromCr{}, greenFromCb{};
};

constexpr ColorTables kColorTables;

uint8_t Clamped(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

void PutYCbCr(uint8_t* pixel, int y, int cb, int cr) {
  const ColorTables& t = kColorTables;
  pixel[0] = Clamped(y + t.redFromCr[cr]);
  pixel[1] = Clamped(y + ((t.greenFromCb[cb] + t.greenFromCr[cr]) >> ColorTables::kScaleBits));
  pixel[2] = Clamped(y + t.blueFromCb[cb]);
}

// One component's DC coefficients, one a block, and its quantiser's DC step once a scan has used the component.
struct Plane {
  JpegComponent component;
  std::vector<int16_t> dc;
  std::optional<int> step;  // until then its samples are mid-grey, as the library leaves them
  bool begun = false;       // by the first pass of a DC scan
  int predictor = 0;

  int16_t& At(int column, int row) { return dc[static_cast<size_t>(row) * component.blocksAcross + column]; }

  // As the library's reduced transform gives it: the dequantised coefficient over 8, rounded, about mid-grey.
  uint8_t Sample(int column, int row) const {
    const int value = dc[static_cast<size_t>(row) * component.blocksAcross + column] * step.value_or(0);
    return Clamped(((value + 4) >> 3) + 128);
  }
};

struct ScanPart {
  Plane* plane;
  int dcTable;
  int acTable;
};

struct Scan {
  std::vector<ScanPart> parts;
  int start = 0;  // the spectral band
  int end = 0;
  int high = 0;  // successive approximation: the bit position of the previous pass and of this one
  int low = 0;

  bool IsDc() const { return start == 0; }
};

class Reader {
 public:
  Reader(ByteSource& source, const JpegFrame& frame) : m_stream(source), m_frame(frame) {
    uint64_t blocks = 0;
    for (const JpegComponent& component : frame.components) {
      blocks += uint64_t{static_cast<uint32_t>(component.blocksAcross)} * static_cast<uint32_t>(component.blocksDown);
      m_largest.width = std::max(m_largest.width, component.across);
      m_largest.height = std::max(m_largest.height, component.down);
    }
    // Each block of a DC scan takes at least a bit.
    Require(blocks <= source.Size() * 8);
    Require(blocks * sizeof(int16_t) <= LargestBlock(), kNoMemory);
    m_planesCharge.Resize(blocks * sizeof(int16_t));
    for (const JpegComponent& component : frame.components) {
      m_planes.push_back({component, std::vector<int16_t>(static_cast<size_t>(component.blocksAcross) *
                                                          static_cast<size_t>(component.blocksDown))});
    }
  }

  Image Read() {
    Require(m_stream.Next() == kPrefix && m_stream.MarkerCode() == kSOI);
    for (std::optional<uint8_t> marker; (marker = m_stream.NextMarker()) && *marker != kEOI;) OnMarker(*marker);
    Require(m_scans > 0);
    return Picture();
  }

 private:
  void OnMarker(uint8_t code) {
    if (code == kDHT) return ReadHuffmanTables(m_stream.Segment());
    if (code == kDQT) return ReadQuantisers(m_stream.Segment());
    if (code == kDRI) return ReadRestartInterval(m_stream.Segment());
    if (code == kSOS) return ReadScan(m_stream.Segment());
    const bool isFrame = code >= kSOF0 && code <= kSOF15 && code != kDHT && code != kJPG && code != kDAC;
    Require(!isFrame || !std::exchange(m_sawFrame, true));
    Require(isFrame || code == kDAC || code == kDNL || (code >= kAPP0 && code <= kAPP15) || code == kCOM);
    m_stream.Segment();
  }

  void ReadHuffmanTables(const Bytes& segment) {
    ByteReader in(segment);
    while (in.Remaining() > kLongestCode) {
      const uint8_t index = in.Byte();
      Require((index & 0xEF) < kTables);
      HuffmanSpec spec;
      size_t total = 0;
      for (int length = 1; length <= kLongestCode; ++length) total += spec.counts[length] = in.Byte();
      Require(total <= 256 && total <= in.Remaining());
      const ByteSpan symbols = in.Take(total);
      spec.symbols.assign(symbols.begin(), symbols.end());
      (index < kTables ? m_dcTables[index] : m_acTables[index & 0x0F]) = std::move(spec);
    }
    Require(in.Remaining() == 0);
  }

  void ReadQuantisers(const Bytes& segment) {
    ByteReader in(segment);
    while (in.Remaining() > 0) {
      const uint8_t spec = in.Byte();
      Require((spec & 0x0F) < kTables);
      // The first entry is the DC step. The library takes a short table and fills the rest with ones.
      const size_t entryBytes = spec >> 4 != 0 ? 2 : 1;
      const size_t entries = std::min<size_t>(in.Remaining() / entryBytes, kLastCoefficient + 1);
      m_steps[spec & 0x0F] = entries == 0 ? 1 : entryBytes == 2 ? in.Big<uint16_t>() : in.Byte();
      in.Skip((entries == 0 ? 0 : entries - 1) * entryBytes);
    }
  }

  void ReadRestartInterval(const Bytes& segment) {
    ByteReader in(segment);
    m_restartInterval = in.Big<uint16_t>();
    Require(in.Ok() && in.Remaining() == 0);
  }

  void ReadScan(const Bytes& segment) {
    Require(++m_scans <= kMostJpegScans);
    const Scan scan = ParseScan(segment);
    for (const ScanPart& part : scan.parts) LatchStep(*part.plane);
    if (scan.IsDc()) return DecodeDcScan(scan);
    // AC bands refine what the component's DC scan began.
    Require(scan.parts[0].plane->begun);
    // An AC band's first pass needs a sound table, which the library checks before it decodes.
    if (scan.high == 0) Decoder(m_acTables, scan.parts[0].acTable, false);
    // The data of other bands is passed over. Where the file ends instead of a marker, the library supplies an end
    // mark, and so the picture ends here too.
    if (const std::optional<uint8_t> next = m_stream.NextMarker()) m_stream.Hold(*next);
  }

  Scan ParseScan(const Bytes& segment) {
    ByteReader in(segment);
    const int count = in.Byte();
    Require(count >= 1 && count <= kMostComponentsInScan && in.Remaining() == 2 * static_cast<size_t>(count) + 3);
    Scan scan;
    for (int i = 0; i < count; ++i) {
      Plane* plane = PlaneOf(in.Byte());
      Require(std::ranges::none_of(scan.parts, [&](const ScanPart& part) { return part.plane == plane; }));
      const uint8_t tables = in.Byte();
      scan.parts.push_back({plane, tables >> 4, tables & 0x0F});
    }
    scan.start = in.Byte();
    scan.end = in.Byte();
    const uint8_t approximation = in.Byte();
    scan.high = approximation >> 4;
    scan.low = approximation & 0x0F;
    RequireProgression(scan);
    return scan;
  }

  static void RequireProgression(const Scan& scan) {
    const auto blocksInMcu = [&] {
      int blocks = 0;
      for (const ScanPart& part : scan.parts) blocks += part.plane->component.across * part.plane->component.down;
      return blocks;
    };
    Require(scan.IsDc() ? scan.end == 0 : scan.start <= scan.end && scan.end <= kLastCoefficient);
    Require(scan.IsDc() || scan.parts.size() == 1);
    Require(scan.parts.size() == 1 || blocksInMcu() <= kMostBlocksInMcu);
    Require(scan.high == 0 || scan.low == scan.high - 1);
    Require(scan.low <= kMostApproximationBits);
  }

  Plane* PlaneOf(int id) {
    const auto plane = std::ranges::find(m_planes, id, [](const Plane& each) { return each.component.id; });
    Require(plane != m_planes.end());
    return &*plane;
  }

  // A component keeps the quantiser that was in force at its first scan.
  void LatchStep(Plane& plane) {
    if (plane.step) return;
    Require(plane.component.quantTable >= 0 && plane.component.quantTable < kTables);
    plane.step = m_steps[plane.component.quantTable];
    Require(plane.step.has_value());
  }

  void DecodeDcScan(const Scan& scan) {
    // Refinement needs no table: each block has one bit, to be added as it is.
    std::vector<std::optional<HuffmanDecoder>> decoders;
    for (const ScanPart& part : scan.parts) {
      decoders.push_back(scan.high == 0 ? std::optional(Decoder(m_dcTables, part.dcTable, true)) : std::nullopt);
      part.plane->predictor = 0;
      part.plane->begun = part.plane->begun || scan.high == 0;
    }
    BitReader bits(m_stream);
    const Size mcus = McuGrid(scan);
    const int64_t total = int64_t{mcus.width} * mcus.height;
    for (int64_t mcu = 0; mcu < total; ++mcu) {
      if (m_restartInterval != 0 && mcu != 0 && mcu % m_restartInterval == 0) {
        bits.Restart();
        for (const ScanPart& part : scan.parts) part.plane->predictor = 0;
      }
      // Once data is missing, the rest of the interval is left as it is, as the library leaves it.
      if (!bits.RanShort()) DecodeMcu(scan, decoders, bits, mcu % mcus.width, mcu / mcus.width);
      if (bits.RanShort()) {
        if (m_restartInterval == 0) break;
        mcu += m_restartInterval - 1 - mcu % m_restartInterval;
      }
    }
  }

  static HuffmanDecoder Decoder(const std::array<std::optional<HuffmanSpec>, kTables>& tables, int index, bool dc) {
    Require(index < kTables && tables[index]);
    return HuffmanDecoder(*tables[index], dc);
  }

  // A scan of one component codes its blocks one by one; a scan of several interleaves them, each with its sampling
  // factors' worth of blocks, and pads the edges with blocks that are coded but not kept.
  Size McuGrid(const Scan& scan) const {
    if (scan.parts.size() == 1) {
      const JpegComponent& only = scan.parts[0].plane->component;
      return {only.blocksAcross, only.blocksDown};
    }
    const auto mcusOver = [](int side, int factor) {
      return static_cast<int>((int64_t{side} + 8 * factor - 1) / (8 * factor));
    };
    return {mcusOver(m_frame.size.width, m_largest.width), mcusOver(m_frame.size.height, m_largest.height)};
  }

  static void DecodeMcu(const Scan& scan, const std::vector<std::optional<HuffmanDecoder>>& decoders, BitReader& bits,
                        int64_t column, int64_t row) {
    const bool single = scan.parts.size() == 1;
    for (size_t i = 0; i < scan.parts.size(); ++i) {
      Plane& plane = *scan.parts[i].plane;
      const int across = single ? 1 : plane.component.across, down = single ? 1 : plane.component.down;
      for (int y = 0; y < down; ++y) {
        for (int x = 0; x < across; ++x) {
          int16_t padding = 0;
          const int64_t blockColumn = column * across + x, blockRow = row * down + y;
          const bool kept = blockColumn < plane.component.blocksAcross && blockRow < plane.component.blocksDown;
          int16_t& coefficient = kept ? plane.At(static_cast<int>(blockColumn), static_cast<int>(blockRow)) : padding;
          if (decoders[i]) {
            DecodeFirst(plane, *decoders[i], bits, scan.low, coefficient);
          } else if (bits.Bit()) {
            coefficient = static_cast<int16_t>(coefficient | 1 << scan.low);
          }
        }
      }
    }
  }

  static void DecodeFirst(Plane& plane, const HuffmanDecoder& decoder, BitReader& bits, int low, int16_t& coefficient) {
    const int difference = decoder.Difference(bits);
    Require(difference >= 0 ? plane.predictor <= INT_MAX - difference : plane.predictor >= INT_MIN - difference);
    plane.predictor += difference;
    // The library keeps coefficients in 16 bits; a damaged file's larger values wrap as they do there.
    coefficient = static_cast<int16_t>(static_cast<uint32_t>(plane.predictor) << low);
  }

  Size OutputSize() const { return {(m_frame.size.width + 7) / 8, (m_frame.size.height + 7) / 8}; }

  // Which block of a component covers each pixel of the output, along one side.
  static std::vector<int> BlocksAlong(int pixels, int factor, int largest, int blocks) {
    std::vector<int> along(pixels);
    for (int i = 0; i < pixels; ++i) along[i] = std::min(static_cast<int>(int64_t{i} * factor / largest), blocks - 1);
    return along;
  }

  Image Picture() const {
    const Size size = OutputSize();
    const bool grey = m_planes.size() == 1;
    Image image = grey ? Image(size, 8, GreyPalette()) : Image(size, 24);
    std::vector<std::vector<int>> columns, rows;
    for (const Plane& plane : m_planes) {
      const JpegComponent& c = plane.component;
      columns.push_back(BlocksAlong(size.width, c.across, m_largest.width, c.blocksAcross));
      rows.push_back(BlocksAlong(size.height, c.down, m_largest.height, c.blocksDown));
    }
    std::array<uint8_t, 4> samples{};
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        for (size_t c = 0; c < m_planes.size(); ++c) samples[c] = m_planes[c].Sample(columns[c][x], rows[c][y]);
        if (grey) {
          image.Row(y)[x] = samples[0];
        } else if (m_planes.size() == 3) {
          PutYCbCr(image.Pixel(x, y), samples[0], samples[1], samples[2]);
        } else {
          PutInks(image.Pixel(x, y), samples);
        }
      }
    }
    return image;
  }

  // YCCK is YCbCr of the inverted inks, as the library turns it back.
  void PutInks(uint8_t* pixel, const std::array<uint8_t, 4>& samples) const {
    Color inks{samples[0], samples[1], samples[2]};
    if (m_frame.ycck) {
      PutYCbCr(pixel, samples[0], samples[1], samples[2]);
      inks = {static_cast<uint8_t>(255 - pixel[0]), static_cast<uint8_t>(255 - pixel[1]),
              static_cast<uint8_t>(255 - pixel[2])};
    }
    ColorOfInks(inks, samples[3]).Put(pixel);
  }

  Stream m_stream;
  const JpegFrame& m_frame;
  Size m_largest;  // sampling factors
  Charge m_planesCharge;
  std::vector<Plane> m_planes;
  std::array<std::optional<HuffmanSpec>, kTables> m_dcTables;
  std::array<std::optional<HuffmanSpec>, kTables> m_acTables;
  std::array<std::optional<int>, kTables> m_steps;
  int m_restartInterval = 0;
  int m_scans = 0;
  bool m_sawFrame = false;
};

}  // namespace

Image ReadProgressiveJPEGEighth(ByteSource& source, const JpegFrame& frame) {
  const size_t count = frame.components.size();
  Require((count == 1 || count == 3 || count == 4) && (!frame.ycck || count == 4), kBadArgument);
  return Reader(source, frame).Read();
}

}  // namespace imagekit
