/*
 * Builds TIFF, BMP, PCX, JPEG and PNG files whose declared size is set apart from the amount of
 * coded data, so a short file can announce a large picture. The JPEG builders code a small picture
 * and then overwrite the sides in its frame header with Declare, which needs the frame marker that
 * fits the coding. TIFF files with shared strips come from TiffOfOneStream; the other formats are
 * written field by field, at the offsets they demand.
 */
#include "tests/support/pictures/unfilled.h"

#include <zlib.h>

#include "imagekit/formats.h"
#include "imagekit/jpeg.h"
#include "tests/support/pictures/pictures.h"

using namespace imagekit;

namespace {

// SOF0 is the baseline frame and SOF2 the progressive one; SOF9 and SOF10 are sequential and
// progressive frames with arithmetic coding.
constexpr uint8_t kSOF0 = 0xC0, kSOF2 = 0xC2, kSOF9 = 0xC9, kSOF10 = 0xCA, kSOS = 0xDA;

size_t MarkerAt(const Bytes& jpeg, uint8_t code) {
  const size_t at = AsText(jpeg).find(std::string{'\xFF', static_cast<char>(code)});
  EXPECT_NE(at, std::string_view::npos);
  return at;
}

// The frame's height and width follow its length and precision.
void Declare(Bytes& jpeg, uint8_t frame, Size size) {
  ByteWriter sides;
  sides.Big<uint16_t>(size.height).Big<uint16_t>(size.width);
  // Five bytes lie before the height: two of marker, two of length, one of precision. The scans
  // stay as coded for the old size.
  std::ranges::copy(sides.Take(), jpeg.begin() + MarkerAt(jpeg, frame) + 5);
}

// Up to the scan's first coded byte.
Bytes UpToScanData(const Bytes& jpeg) {
  const size_t scan = MarkerAt(jpeg, kSOS);
  const size_t length = jpeg[scan + 2] << 8 | jpeg[scan + 3];
  // The length counts its own two bytes but not the marker's, hence the extra 2.
  return Bytes(jpeg.begin(), jpeg.begin() + scan + 2 + length);
}

// Where the data of the scan that begins there ends, at the next marker.
size_t ScanEnd(const Bytes& jpeg, size_t scan) {
  // Coded data may hold FF 00, a stuffed byte, and the restart markers FF D0 to FF D7; the loop
  // steps over both. Without another marker it stops at the last byte.
  size_t at = scan + 2 + (jpeg[scan + 2] << 8 | jpeg[scan + 3]);
  while (at + 1 < jpeg.size() && (jpeg[at] != 0xFF || jpeg[at + 1] == 0 || (jpeg[at + 1] & 0xF8) == 0xD0)) ++at;
  return at;
}

void AppendChunk(ByteWriter& out, std::string_view type, ByteSpan data) {
  Bytes typed(AsBytes(type).begin(), AsBytes(type).end());
  typed.insert(typed.end(), data.begin(), data.end());
  out.Big<uint32_t>(static_cast<uint32_t>(data.size())).Append(typed);
  out.Big<uint32_t>(static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

Bytes Deflated(ByteSpan bytes) {
  uLongf packedSize = compressBound(static_cast<uLong>(bytes.size()));
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, bytes.data(), static_cast<uLong>(bytes.size()), 9);
  packed.resize(packedSize);
  return packed;
}

// Every strip points at the one stream and claims `claimed` bytes from its start, the stream and zeros after it.
Bytes TiffOfOneStream(Size size, uint16_t samples, uint32_t rowsPerStrip, ByteSpan stream, uint32_t claimed,
                      uint16_t compression = 8) {
  constexpr uint16_t kShort = 3, kLong = 4, kEntries = 9;
  // Raising the claim keeps the padding at the end from wrapping below zero, and lets callers pass
  // 0 for the stream's own length.
  claimed = std::max(claimed, static_cast<uint32_t>(stream.size()));
  const uint32_t strips = (size.height + rowsPerStrip - 1) / rowsPerStrip;
  // With two strips of three samples the offsets start at 122, the counts at 130, the sample sizes
  // at 138 and the stream at 144.
  const uint32_t offsets = 8 + 2 + 12 * kEntries + 4, counts = offsets + 4 * strips, bits = counts + 4 * strips;
  const uint32_t data = bits + 2 * samples;
  ByteWriter out;
  const auto entry = [&out](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    out.Little<uint16_t>(tag).Little<uint16_t>(type).Little<uint32_t>(count);
    type == kShort&& count == 1 ? out.Little<uint16_t>(static_cast<uint16_t>(value)).Zeros(2)
                                : out.Little<uint32_t>(value);
  };
  out.Append(AsBytes("II")).Little<uint16_t>(42).Little<uint32_t>(8).Little<uint16_t>(kEntries);
  entry(256, kLong, 1, size.width);
  entry(257, kLong, 1, size.height);
  entry(258, kShort, samples, samples == 1 ? 8 : bits);  // bits per sample
  entry(259, kShort, 1, compression);
  entry(262, kShort, 1, samples == 1 ? 1 : 2);  // black is zero, or colours
  // One strip's offset fits the entry itself, so it must be the value, not a pointer to the table.
  entry(273, kLong, strips, strips == 1 ? data : offsets);
  entry(277, kShort, 1, samples);
  entry(278, kLong, 1, rowsPerStrip);
  entry(279, kLong, strips, strips == 1 ? claimed : counts);
  out.Zeros(4);
  for (uint32_t i = 0; i < strips; ++i) out.Little<uint32_t>(data);
  for (uint32_t i = 0; i < strips; ++i) out.Little<uint32_t>(claimed);
  for (uint16_t i = 0; i < samples; ++i) out.Little<uint16_t>(8);
  out.Append(stream).Zeros(claimed - stream.size());
  return out.Take();
}

}  // namespace

Bytes TiffStripsSharingOneStream(Size size) {
  constexpr uint32_t kRows = 64;
  // The stream unpacks to 64 rows. A height of 6400 makes 100 strips, each adding only eight bytes
  // of tables.
  return TiffOfOneStream(size, 3, kRows, Deflated(Bytes(size_t{3} * size.width * kRows, 0)), 2048);
}

Bytes TiffOfJpegStrip(Size size, ByteSpan jpeg) { return TiffOfOneStream(size, 1, size.height, jpeg, 0, 7); }

Bytes TiffRowsSharingOneStream(ByteSpan row, int height) {
  return TiffOfOneStream({static_cast<int>(row.size()), height}, 1, 1, Deflated(row), 0);
}

Bytes RunsThatStopShort() {
  const Bytes runs = Hex("0000 FF01 0002 0510");
  ByteWriter out;
  // 58 is 14 bytes of file header, 40 of picture header and 4 for the one palette colour.
  out.Append(AsBytes("BM")).Little<uint32_t>(58 + runs.size()).Zeros(4).Little<uint32_t>(58);
  out.Little<uint32_t>(40).Little<int32_t>(20000).Little<int32_t>(16000).Little<uint16_t>(1).Little<uint16_t>(8);
  out.Little<uint32_t>(1).Little<uint32_t>(runs.size()).Zeros(8).Little<uint32_t>(1).Zeros(4);
  out.Append(Hex("00000000")).Append(runs);
  return out.Take();
}

Bytes PcxRunsOfHalfTheirReach(Size size) {
  ByteWriter out;
  out.Byte(10).Byte(5).Byte(1).Byte(8).Zeros(4).Little<uint16_t>(size.width - 1).Little<uint16_t>(size.height - 1);
  out.Zeros(4 + 48 + 1).Byte(1).Little<uint16_t>(size.width).Little<uint16_t>(1);
  // The header is 128 bytes long. At 1000 x 1000 the loop then writes 9920 runs, 19840 bytes for
  // 624960 pixels.
  out.Zeros(128 - out.Size());
  // Each run of two bytes gives 63; these reach 5 / 8 of the rows.
  for (uint64_t i = 0; i < uint64_t{5} * size.width * size.height / (8 * 63); ++i) out.Byte(0xFF).Byte(7);
  return out.Take();
}

Bytes JpegEndingAtItsMark(Size size) {
  Bytes jpeg = UpToScanData(WriteJPEG(TestPicture({8, 8}), {.quality = 10}));
  Declare(jpeg, kSOF0, size);
  // The end marker follows the scan header at once, so the scan has no coded byte.
  const Bytes end = Hex("FFD9");
  jpeg.insert(jpeg.end(), end.begin(), end.end());
  return jpeg;
}

Bytes TiffWithAShortStrip(Size size) {
  const auto entry = [](ByteWriter& out, uint16_t tag, uint16_t type, uint32_t value) {
    out.Little<uint16_t>(tag).Little<uint16_t>(type).Little<uint32_t>(1);
    type == 3 ? out.Little<uint16_t>(static_cast<uint16_t>(value)).Zeros(2) : out.Little<uint32_t>(value);
  };
  constexpr uint16_t kShort = 3, kLong = 4, kEntries = 9;
  constexpr uint32_t kStrip = 8 + 2 + 12 * kEntries + 4;
  ByteWriter out;
  out.Append(AsBytes("II")).Little<uint16_t>(42).Little<uint32_t>(8).Little<uint16_t>(kEntries);
  entry(out, 256, kLong, size.width);                // width
  entry(out, 257, kLong, size.height);               // length
  entry(out, 258, kShort, 8);                        // bits per sample
  entry(out, 259, kShort, 1);                        // no compression
  entry(out, 262, kShort, 1);                        // black is zero
  entry(out, 273, kLong, kStrip);                    // strip offset
  entry(out, 277, kShort, 1);                        // samples per pixel
  entry(out, 278, kLong, size.height);               // rows per strip
  entry(out, 279, kLong, size.width * size.height);  // strip byte count, far beyond the file's end
  // Pixels start at 122 and the file ends 66 bytes later, at 188, whatever the size.
  out.Zeros(4).Append(Bytes(66, 0x80));
  return out.Take();
}

Bytes PngPaddedPastItsData(Size size) {
  // One bit per pixel, rounded up to bytes, and the filter byte: 100 pixels take 14 bytes.
  const uint64_t rowBytes = (size.width + 7) / 8 + 1;
  Bytes rows(4 * rowBytes, 0);
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 9);
  packed.resize(packedSize);

  ByteWriter header;
  header.Big<uint32_t>(size.width).Big<uint32_t>(size.height).Byte(1).Byte(0).Zeros(3);
  ByteWriter out;
  out.Append(Hex("89504E47 0D0A1A0A"));
  AppendChunk(out, "IHDR", header.Take());
  // Grows with the declared size, one byte per 1032 of its rows, while the IDAT chunk keeps four
  // rows. The small p marks a chunk that readers may skip.
  AppendChunk(out, "prVt", Bytes(rowBytes * size.height / 1032 + 1, 0));
  AppendChunk(out, "IDAT", packed);
  AppendChunk(out, "IEND", {});
  return out.Take();
}

Bytes ProgressiveCutInItsFirstScan(Size size) {
  const ScratchFolder folder;
  Bytes jpeg = ReadBytes(WriteWithMagick(folder, TestPicture({64, 48}), "a.jpg", "-interlace Plane"));
  Declare(jpeg, kSOF2, size);
  // Twenty bytes after the first scan's header remain, with no end marker added.
  const size_t cut = UpToScanData(jpeg).size() + 20;
  jpeg.resize(cut);
  return jpeg;
}

Bytes ProgressiveStartingWithAnAcBand(Size size) {
  const ScratchFolder folder;
  Bytes jpeg =
      ReadBytes(WriteWithMagick(folder, TestPicture({64, 48}), "a.jpg", "-interlace Plane -sampling-factor 2x2"));
  Declare(jpeg, kSOF2, size);
  const size_t scan = MarkerAt(jpeg, kSOS);
  // Cuts from the first scan's marker to the next marker; the tables before it stay, and a reader
  // meets a later scan first.
  jpeg.erase(jpeg.begin() + scan, jpeg.begin() + ScanEnd(jpeg, scan));
  return jpeg;
}

Bytes FlatArithmetic(Size size, bool progressive, bool inks) {
  const ScratchFolder folder;
  if (inks) {
    WriteWithMagick(folder, Image({64, 48}, 24), "a.jpg", "-colorspace CMYK");
  } else {
    folder.Write("a.jpg", WriteJPEG(Image({64, 48}, 8, {})));
  }
  folder.Run(std::string("jpegtran -arithmetic ") + (progressive ? "-progressive " : "") + "-outfile b.jpg a.jpg");
  Bytes jpeg = ReadBytes(folder / "b.jpg");
  // jpegtran has changed the frame marker along with the coding, so the one to look for depends on
  // the same flag.
  Declare(jpeg, progressive ? kSOF10 : kSOF9, size);
  return jpeg;
}
