/*
 * Works out a metafile's kind, records and picture size, and raises an error when a record that it
 * knows would make its player read past the record or name an object outside the table.
 * ParseMetafile picks the format; each format then has one loop that cuts the bytes into records
 * and hands each to a check of its content and a check of its object numbers. Those checks read
 * through Record, whose bounds tests are what raises most of the errors. Records of unknown types
 * pass with only their length checked. The results point into the caller's bytes, except for
 * CountedRecords, which makes a copy.
 */
#include "imagekit/metafile_records.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "imagekit/formats.h"

namespace imagekit {
namespace {

// A record as the system sees it: numbers at byte offsets from its start, each of which must lie inside it.
class Record {
 public:
  explicit Record(ByteSpan bytes) : m_bytes(bytes) {}

  size_t Size() const { return m_bytes.size(); }
  ByteSpan Bytes() const { return m_bytes; }

  // Offsets are 64 bits wide, so that sums of 32-bit fields from the file do not wrap round to a
  // small offset that would pass.
  template <std::integral T>
  T At(uint64_t offset) const {
    ByteReader reader(m_bytes);
    reader.Seek(offset);
    const T value = reader.Little<T>();
    Require(reader.Ok());
    return value;
  }

  // So many bytes from the offset on; a count that cannot be multiplied out is too large for any record.
  ByteSpan Span(uint64_t offset, uint64_t count, uint64_t each = 1) const {
    // With a count of at most 32 bits and the small element sizes used here, the product below
    // fits in 64 bits.
    Require(each == 0 || count <= UINT32_MAX);
    const uint64_t bytes = count * each;
    // The offset is tested first, so the subtraction cannot wrap. In a record of 100 bytes, three
    // items of 4 bytes at offset 90 fail, as 12 is more than the 10 that are left.
    Require(offset <= m_bytes.size() && bytes <= m_bytes.size() - offset);
    return m_bytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(bytes));
  }
  void RequireBytes(uint64_t offset, uint64_t count, uint64_t each = 1) const { Span(offset, count, each); }

 private:
  ByteSpan m_bytes;
};

// Device-independent bitmaps, whose header gives the size of their colours and pixels.

constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
// With these three the pixels' size follows from width, height and depth; with others it is read
// from the header.
constexpr uint32_t kPlainBits = 0, kBitFields = 3, kAlphaBitFields = 6;
constexpr uint32_t kPaletteIndices = 1;  // the colours are two-byte indices into the selected palette

// Sizes in bytes. They are kept apart because the pixels may follow the colours directly, lie
// behind some slack or have an offset of their own.
struct DibLayout {
  uint64_t headerAndColors = 0;
  uint64_t pixels = 0;
};

// Works from the header alone and does not test that the colours and pixels are there: the callers
// compare the sizes with the room that they have. The record must begin at the bitmap's header.
DibLayout LayoutOf(const Record& bmi, uint32_t usage) {
  const uint32_t headerSize = bmi.At<uint32_t>(0);
  // The short header has 16-bit sides and three-byte colours, the longer ones 32-bit sides and
  // four-byte colours. Lengths between the two are refused, as the fields read below would not all
  // lie inside the header.
  Require(headerSize == kCoreHeaderSize || headerSize >= kInfoHeaderSize);
  bmi.RequireBytes(0, headerSize);
  const bool core = headerSize == kCoreHeaderSize;
  const int64_t width = core ? bmi.At<uint16_t>(4) : bmi.At<int32_t>(4);
  const int64_t height = core ? bmi.At<uint16_t>(6) : bmi.At<int32_t>(8);
  const uint32_t bits = bmi.At<uint16_t>(core ? 10 : 14);
  const uint32_t compression = core ? kPlainBits : bmi.At<uint32_t>(16);
  // A negative height means rows from the top down and is allowed, but INT32_MIN has no positive
  // counterpart in 32 bits.
  Require(width >= 0 && width <= INT32_MAX && height != INT32_MIN && bits <= 32);

  const uint32_t used = core ? 0 : bmi.At<uint32_t>(32);
  // A count of 0 stands for the full palette: 256 colours at 8 bits, and none at 24. A count that
  // is given is taken as it is, at high depths too.
  const uint64_t colors = used != 0 ? used : bits <= 8 ? uint64_t{1} << bits : 0;
  const uint64_t colorBytes = usage == kPaletteIndices ? 2 : core ? 3 : 4;
  // Only the 40-byte header has its masks behind it, three or four of 4 bytes each; longer headers
  // hold them inside.
  const bool masks = headerSize == kInfoHeaderSize && (compression == kBitFields || compression == kAlphaBitFields);
  Require(colors <= UINT32_MAX);
  DibLayout layout{headerSize + colors * colorBytes + (masks ? (compression == kBitFields ? 12 : 16) : 0)};
  if (compression == kPlainBits || compression == kBitFields || compression == kAlphaBitFields) {
    // Rows are padded to whole 4-byte units: 10 pixels of 24 bits are 240 bits, so (240 + 31) / 32
    // * 4 gives 32 bytes.
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    // Keeps the product with the height, which is at most 31 bits, within 64 bits.
    Require(rowBytes <= UINT32_MAX);
    layout.pixels = rowBytes * static_cast<uint64_t>(std::abs(height));
  } else {
    layout.pixels = bmi.At<uint32_t>(20);  // coded pixels give their own length
  }
  return layout;
}

// A bitmap whose header, colours and pixels lie one after the other from the offset on, and maybe more bytes that the
// system reads behind them.
void RequirePackedDib(const Record& record, uint64_t offset, uint32_t usage, uint64_t slack = 0) {
  // The minimum keeps the subtraction from wrapping when the offset lies past the end; Span then
  // refuses that offset.
  const Record bmi(record.Span(offset, record.Size() - std::min<uint64_t>(offset, record.Size())));
  const DibLayout layout = LayoutOf(bmi, usage);
  const uint64_t needed = layout.headerAndColors + slack;
  Require(needed <= bmi.Size() && layout.pixels <= bmi.Size() - needed);
}

// A bitmap whose header and pixels each have an offset and a length in the record. None is there when both are 0.
void RequireSplitDib(const Record& record, uint64_t fields, uint32_t usage) {
  // The four numbers stand in a row from `fields` on: the header's offset and length, then the
  // pixels' offset and length. The offsets count from the start of the record.
  const uint32_t infoAt = record.At<uint32_t>(fields), infoBytes = record.At<uint32_t>(fields + 4);
  const uint32_t pixelsAt = record.At<uint32_t>(fields + 8), pixelBytes = record.At<uint32_t>(fields + 12);
  if (infoAt == 0 && infoBytes == 0) return;
  // The header is read through a record of its own stated length, so a header that is cut short
  // fails even if more bytes follow it.
  const DibLayout layout = LayoutOf(Record(record.Span(infoAt, infoBytes)), usage);
  Require(layout.headerAndColors <= infoBytes);
  // Both tests are needed: the stated pixel bytes must lie in the record, and the bitmap's own
  // header must not ask for more than them.
  record.RequireBytes(pixelsAt, pixelBytes);
  Require(layout.pixels <= pixelBytes);
}

// Windows metafiles: 16-bit words, and records that count their length in them.
namespace wmf {

constexpr size_t kHeaderSize = 18;
constexpr size_t kSizeField = 6;      // of the whole metafile, in words
constexpr size_t kObjectsField = 10;  // the size of the table that holds the objects that the records make
// Behind the record's length of 4 bytes and its function of 2.
constexpr size_t kParameters = 6;

constexpr uint16_t kEnd = 0x0000, kSetPaletteEntries = 0x0037, kDibCreatePatternBrush = 0x0142, kPolygon = 0x0324,
                   kPolyline = 0x0325, kAnimatePalette = 0x0436, kTextOut = 0x0521, kPolyPolygon = 0x0538,
                   kExtTextOut = 0x0a32, kDibBitBlt = 0x0940, kDibStretchBlt = 0x0b41, kSetDibToDevice = 0x0d33,
                   kStretchDib = 0x0f43, kCreatePalette = 0x00f7;
constexpr uint16_t kInvertRegion = 0x012a, kPaintRegion = 0x012b, kSelectClipRegion = 0x012c, kSelectObject = 0x012d,
                   kDeleteObject = 0x01f0, kFillRegion = 0x0228, kSelectPalette = 0x0234, kFrameRegion = 0x0429;
constexpr uint16_t kPatternBitmap = 3;  // a brush style whose pixels the system takes from behind the header
constexpr uint64_t kPatternSlack = 8;
constexpr uint16_t kOpaqueOrClipped = 0x0006;  // text options that bring a rectangle
constexpr size_t kBitblitWithoutBitmap = 12;   // words; a shorter bit-block transfer has no bitmap

// Parameters are 16-bit words counted from 0, so index 2 is read at byte 10. One that lies past
// the record's end is an error.
uint64_t Parameter(const Record& record, int index) { return record.At<uint16_t>(kParameters + 2 * index); }

void RequirePoints(const Record& record, uint64_t offset, uint64_t count) { record.RequireBytes(offset, count, 4); }

// The count of polygons comes first, then a count of points for each, then the points together.
// Two polygons of 3 and 5 points need 8 points of 4 bytes from byte 12 on.
void RequirePolyPolygon(const Record& record) {
  const uint64_t polygons = Parameter(record, 0);
  uint64_t points = 0;
  for (int i = 0; i < static_cast<int>(polygons); ++i) points += Parameter(record, 1 + i);
  RequirePoints(record, kParameters + 2 + 2 * polygons, points);
}

void RequirePatternBrush(const Record& record) {
  const bool pattern = Parameter(record, 0) == kPatternBitmap;
  // The second parameter tells how the colours are given, but for the pattern style it is not
  // asked: the colours count as four bytes each, and the slack is added.
  RequirePackedDib(record, kParameters + 4, pattern ? 0 : Parameter(record, 1), pattern ? kPatternSlack : 0);
}

// The system looks the objects that records name up in its table without asking whether they lie in it.
void RequireObjects(const Record& record, uint16_t function, uint64_t objects) {
  int named = 0;
  switch (function) {
    case kSelectObject:
    case kDeleteObject:
    case kSelectPalette:
    case kSelectClipRegion:
    case kInvertRegion:
    case kPaintRegion: named = 1; break;
    case kFillRegion:
    case kFrameRegion: named = 2; break;
    default: return;
  }
  // Numbers start at 0, so a table of 3 objects takes 0 to 2. A record that names two has both
  // tested.
  for (int i = 0; i < named; ++i) Require(Parameter(record, i) < objects);
}

void RequireContent(const Record& record, uint16_t function) {
  switch (function) {
    case kPolygon:
    case kPolyline: return RequirePoints(record, kParameters + 2, Parameter(record, 0));
    case kPolyPolygon: return RequirePolyPolygon(record);
    // The text is padded to whole words and two coordinates follow it: 5 characters take 6 bytes,
    // and 10 with the coordinates.
    case kTextOut: return record.RequireBytes(kParameters + 2, (Parameter(record, 0) + 1) / 2 * 2 + 4);
    case kExtTextOut: {
      // The rectangle stands between the four parameters and the text, so it moves the text from
      // byte 14 to byte 22.
      const bool rectangle = Parameter(record, 3) & kOpaqueOrClipped;
      return record.RequireBytes(kParameters + 8 + (rectangle ? 8 : 0), Parameter(record, 2));
    }
    case kCreatePalette:
    case kSetPaletteEntries:
    case kAnimatePalette: return record.RequireBytes(kParameters + 4, Parameter(record, 1), 4);
    case kDibBitBlt:
      // The bitmap lies behind eight words of parameters. A record of 24 bytes or fewer has none
      // and nothing to check; void() only gives both branches the same type.
      return record.Size() > 2 * kBitblitWithoutBitmap ? RequirePackedDib(record, kParameters + 16, 0) : void();
    case kDibStretchBlt:
      return record.Size() > 2 * (kBitblitWithoutBitmap + 2) ? RequirePackedDib(record, kParameters + 20, 0) : void();
    case kSetDibToDevice: return RequirePackedDib(record, kParameters + 18, Parameter(record, 0));
    case kStretchDib: return RequirePackedDib(record, kParameters + 22, Parameter(record, 2));
    case kDibCreatePatternBrush: return RequirePatternBrush(record);
    default: return;
  }
}

// The records up to their end. The header's count of words is not asked: some programs count their own header in it.
ByteSpan RecordsOf(ByteSpan file) {
  const uint64_t objects = Record(file).At<uint16_t>(kObjectsField);
  ByteReader reader(file);
  reader.Seek(kHeaderSize);
  // Starts from a value other than the end's, so that at least one record is read. Only an end
  // record stops the loop; bytes that run out before it are an error.
  for (uint16_t function = 1; function != kEnd;) {
    const size_t start = reader.Position();
    const uint64_t words = reader.Little<uint32_t>();
    function = reader.Little<uint16_t>();
    // The length includes the three words that hold it and the function, which are already read,
    // hence the 3 on both sides. With 10 bytes remaining, a record may have up to 8 words. The
    // lower bound also makes each round move forward.
    Require(words >= 3 && words <= reader.Remaining() / 2 + 3);
    reader.Seek(start);
    const Record record(reader.Take(2 * words));
    RequireContent(record, function);
    RequireObjects(record, function, objects);
  }
  Require(reader.Ok());
  // Whatever follows the end record is left out, so CountedRecords later counts just the header
  // and the records.
  return file.first(reader.Position());
}

}  // namespace wmf

// Enhanced metafiles: records that count their length in bytes, with counts and offsets of 32 bits.
namespace emf {

constexpr size_t kFrameField = 24;
constexpr size_t kBytesField = 48;
constexpr size_t kHandlesField = 56;  // the size of the table that holds the objects that the records make
// The top bit of a handle marks an object of the system's own, which has no place in the table.
constexpr uint32_t kStockObject = 0x80000000;
constexpr size_t kRecordHeader = 8;

// Only the types that the checks below tell apart. Their numbers are those stored in the file and
// must not change.
enum Type : uint32_t {
  kHeader = 1,
  kPolyBezier = 2,
  kPolygon = 3,
  kPolyline = 4,
  kPolyBezierTo = 5,
  kPolylineTo = 6,
  kPolyPolyline = 7,
  kPolyPolygon = 8,
  kEnd = 14,
  kCreatePalette = 49,
  kSetPaletteEntries = 50,
  kPolyDraw = 56,
  kComment = 70,
  kFillRegion = 71,
  kFrameRegion = 72,
  kInvertRegion = 73,
  kPaintRegion = 74,
  kSelectClipRegion = 75,
  kBitBlt = 76,
  kStretchBlt = 77,
  kMaskBlt = 78,
  kPlgBlt = 79,
  kSetDibitsToDevice = 80,
  kStretchDibits = 81,
  kCreateFont = 82,
  kExtTextOutA = 83,
  kExtTextOutW = 84,
  kPolyBezier16 = 85,
  kPolygon16 = 86,
  kPolyline16 = 87,
  kPolyBezierTo16 = 88,
  kPolylineTo16 = 89,
  kPolyPolyline16 = 90,
  kPolyPolygon16 = 91,
  kPolyDraw16 = 92,
  kCreateMonoBrush = 93,
  kCreateDibPatternBrush = 94,
  kExtCreatePen = 95,
  kPolyTextOutA = 96,
  kPolyTextOutW = 97,
  kSelectObject = 37,
  kCreatePen = 38,
  kCreateBrush = 39,
  kDeleteObject = 40,
  kSelectPalette = 48,
  kResizePalette = 51,
  kCreateColorSpace = 99,
  kSetColorSpace = 100,
  kDeleteColorSpace = 101,
  kCreateWideColorSpace = 122,
};

constexpr size_t kLogFontBytes = 92;
constexpr size_t kTextBytes = 40;
constexpr uint32_t kBothOffsets = 0x2000;  // a text option: each character moves across and down

// The points follow directly behind their count. They take 8 bytes with 32-bit coordinates and 4
// with 16-bit ones.
void RequirePoints(const Record& record, size_t countAt, uint64_t pointBytes) {
  record.RequireBytes(countAt + 4, record.At<uint32_t>(countAt), pointBytes);
}

void RequirePolyPoints(const Record& record, uint64_t pointBytes) {
  const uint64_t polygons = record.At<uint32_t>(24), points = record.At<uint32_t>(28);
  const ByteSpan counts = record.Span(32, polygons, 4);
  // Summed in 64 bits: two counts of 0x80000000 would come to 0 in 32 bits and pass the test
  // against the total.
  uint64_t counted = 0;
  for (ByteReader reader(counts); reader.Remaining() > 0;) counted += reader.Little<uint32_t>();
  Require(counted <= points);
  record.RequireBytes(32 + counts.size(), points, pointBytes);
}

void RequirePolyDraw(const Record& record, uint64_t pointBytes) {
  const uint64_t points = record.At<uint32_t>(24);
  record.RequireBytes(28, points, pointBytes + 1);  // each point has a kind of a byte behind the points
}

// A run of text: its characters and, where it has them, how far each one moves.
void RequireText(const Record& record, size_t textAt, uint64_t characterBytes) {
  // The fields lie at fixed places behind textAt, but the offsets in them count from the start of
  // the record.
  const uint32_t characters = record.At<uint32_t>(textAt + 8), stringAt = record.At<uint32_t>(textAt + 12);
  const uint32_t options = record.At<uint32_t>(textAt + 16), movesAt = record.At<uint32_t>(textAt + 36);
  record.RequireBytes(textAt, kTextBytes);
  // Without characters the offsets are not looked at, so they may hold anything.
  if (characters == 0) return;
  record.RequireBytes(stringAt, characters, characterBytes);
  // Ten characters need 40 bytes of moves, or 80 when each moves both across and down.
  if (movesAt != 0) record.RequireBytes(movesAt, characters, options & kBothOffsets ? 8 : 4);
}

void RequirePolyText(const Record& record, uint64_t characterBytes) {
  const uint64_t texts = record.At<uint32_t>(36);
  // Bounds the loop as well: a count larger than the record can hold fails here before any text is
  // looked at.
  record.RequireBytes(40, texts, kTextBytes);
  // The whole record is passed on, not one text's part, because the strings lie elsewhere in it.
  for (uint64_t i = 0; i < texts; ++i) RequireText(record, 40 + i * kTextBytes, characterBytes);
}

// Region data: a header of 32 bytes and rectangles of 16.
void RequireRegion(const Record& record, size_t lengthAt, size_t dataAt) {
  // The region gets a record of its own, so its rectangles must fit in its stated length and not
  // merely in the outer record. Two rectangles need 32 + 2 * 16 = 64 bytes.
  const Record region(record.Span(dataAt, record.At<uint32_t>(lengthAt)));
  region.RequireBytes(32, region.At<uint32_t>(8), 16);
}

void RequirePen(const Record& record) {
  RequireSplitDib(record, 12, 0);
  // The pen's dash lengths, four bytes each, directly behind their count.
  record.RequireBytes(52, record.At<uint32_t>(48), 4);
}

void RequireHeader(const Record& record) {
  // The optional description, in two-byte characters. Reading its count also refuses a header
  // record of less than 64 bytes.
  const uint32_t characters = record.At<uint32_t>(60);
  if (characters != 0) record.RequireBytes(record.At<uint32_t>(64), characters, 2);
}

void RequireEnd(const Record& record) {
  // The optional palette. Its offset is read only when there are entries.
  const uint32_t entries = record.At<uint32_t>(8);
  if (entries != 0) record.RequireBytes(record.At<uint32_t>(12), entries, 4);
}

// The system looks the objects that records name up in its table without asking whether they lie in it. Stock
// objects lie outside it, and only a record that selects may name one.
void RequireHandles(const Record& record, uint32_t type, uint64_t handles) {
  switch (type) {
    case kSelectObject:
    case kSelectPalette:
    case kSetColorSpace: {
      const uint32_t handle = record.At<uint32_t>(8);
      // In a table of 5, the handles 0 to 4 pass, and so does any with the top bit set.
      return Require((handle & kStockObject) || handle < handles);
    }
    case kCreatePen:
    case kCreateBrush:
    case kDeleteObject:
    case kCreatePalette:
    case kSetPaletteEntries:
    case kResizePalette:
    case kCreateFont:
    case kCreateMonoBrush:
    case kCreateDibPatternBrush:
    case kExtCreatePen:
    case kCreateColorSpace:
    case kDeleteColorSpace:
    // Records that create an object name the place in the table where it goes, so they are held to
    // the same range as those that use one.
    case kCreateWideColorSpace: return Require(record.At<uint32_t>(8) < handles);
    case kFillRegion:
    // These two name a brush, which stands behind the bounds and the region's length.
    case kFrameRegion: return Require(record.At<uint32_t>(28) < handles);
    default: return;
  }
}

void RequireContent(const Record& record, uint32_t type) {
  switch (type) {
    case kHeader: return RequireHeader(record);
    case kEnd: return RequireEnd(record);
    case kPolyBezier:
    case kPolygon:
    case kPolyline:
    case kPolyBezierTo:
    // The count stands at byte 24, behind the type, the length and a bounding rectangle of 16
    // bytes.
    case kPolylineTo: return RequirePoints(record, 24, 8);
    case kPolyBezier16:
    case kPolygon16:
    case kPolyline16:
    case kPolyBezierTo16:
    case kPolylineTo16: return RequirePoints(record, 24, 4);
    case kPolyPolyline:
    case kPolyPolygon: return RequirePolyPoints(record, 8);
    case kPolyPolyline16:
    case kPolyPolygon16: return RequirePolyPoints(record, 4);
    case kPolyDraw: return RequirePolyDraw(record, 8);
    case kPolyDraw16: return RequirePolyDraw(record, 4);
    case kCreatePalette: return record.RequireBytes(16, record.At<uint16_t>(14), 4);
    case kSetPaletteEntries: return record.RequireBytes(20, record.At<uint32_t>(16), 4);
    case kComment: return record.RequireBytes(12, record.At<uint32_t>(8));
    case kFillRegion: return RequireRegion(record, 24, 32);
    case kFrameRegion: return RequireRegion(record, 24, 40);
    case kInvertRegion:
    case kPaintRegion: return RequireRegion(record, 24, 28);
    // A length of 0 means that no region is given, which takes the clipping away, so there is no
    // region header to read.
    case kSelectClipRegion: return record.At<uint32_t>(8) == 0 ? void() : RequireRegion(record, 8, 16);
    case kBitBlt:
    case kStretchBlt: return RequireSplitDib(record, 84, record.At<uint32_t>(80));
    case kMaskBlt:
      // This record can bring two bitmaps, the source and then the mask, each with its own colour
      // usage just before its four fields.
      RequireSplitDib(record, 84, record.At<uint32_t>(80));
      return RequireSplitDib(record, 112, record.At<uint32_t>(108));
    case kPlgBlt:
      RequireSplitDib(record, 96, record.At<uint32_t>(92));
      return RequireSplitDib(record, 124, record.At<uint32_t>(120));
    case kSetDibitsToDevice:
    case kStretchDibits: return RequireSplitDib(record, 48, record.At<uint32_t>(64));
    case kCreateMonoBrush:
    case kCreateDibPatternBrush: return RequireSplitDib(record, 16, record.At<uint32_t>(12));
    case kExtCreatePen: return RequirePen(record);
    case kCreateFont: return record.RequireBytes(12, kLogFontBytes);
    case kExtTextOutA: return RequireText(record, 36, 1);
    case kExtTextOutW: return RequireText(record, 36, 2);
    case kPolyTextOutA: return RequirePolyText(record, 1);
    case kPolyTextOutW: return RequirePolyText(record, 2);
    default: return;
  }
}

void RequireWhole(ByteSpan records) {
  const uint64_t handles = Record(records).At<uint16_t>(kHandlesField);
  ByteReader reader(records);
  reader.Seek(kBytesField);
  // The stated length may be less than the bytes at hand but not more.
  Require(reader.Little<uint32_t>() <= records.size());
  reader.Seek(0);
  for (uint32_t type = 0; type != kEnd;) {
    const size_t start = reader.Position();
    type = reader.Little<uint32_t>();
    const uint32_t bytes = reader.Little<uint32_t>();
    // A length below the 8 bytes of type and length could keep the loop on the same spot for good.
    Require(reader.Ok() && bytes >= kRecordHeader);
    // Only the first record is held to a type: fields such as the frame and the table's size are
    // read from it at fixed places.
    Require(start != 0 || type == kHeader);
    reader.Seek(start);
    const Record record(reader.Take(bytes));
    Require(reader.Ok());
    RequireContent(record, type);
    RequireHandles(record, type, handles);
  }
}

// Reads the fixed fields without looking at the type, so RequireWhole must have accepted the file
// before. The differences are taken in 64 bits, where 32-bit edges cannot overflow.
Size FrameOf(ByteSpan file) {
  const Record header(file);
  const int64_t left = header.At<int32_t>(kFrameField), top = header.At<int32_t>(kFrameField + 4);
  const int64_t right = header.At<int32_t>(kFrameField + 8), bottom = header.At<int32_t>(kFrameField + 12);
  return MetafilePictureSize(right - left, bottom - top, kFrameUnitsPerInch);
}

}  // namespace emf

int ToPixels(int64_t length, int unitsPerInch) {
  // Half a unit is added to round to the nearest pixel: 1001 units at 1440 per inch are 69.51
  // pixels and give 70. The sign is dropped, as a mirrored box is as large as a plain one.
  const int64_t pixels = (std::abs(length) * kMetafilePixelsPerInch + unitsPerInch / 2) / unitsPerInch;
  // Held to INT_MAX so that the cast cannot turn a huge length into a small or negative one.
  return static_cast<int>(std::min<int64_t>(pixels, INT_MAX));
}

MetafileRecords ParsePlaceable(ByteSpan file) {
  ByteReader reader(file);
  reader.Skip(6);  // the key and a handle
  MetafileRecords parsed{.kind = MetafileRecords::Kind::kPlaceable};
  parsed.left = reader.Little<int16_t>();
  parsed.top = reader.Little<int16_t>();
  // Right and bottom come after left and top in the file, so these reads must keep their order.
  // The difference is negative when the edges are swapped, and the sign is kept for the drawing.
  parsed.width = reader.Little<int16_t>() - parsed.left;
  parsed.height = reader.Little<int16_t>() - parsed.top;
  parsed.unitsPerInch = reader.Little<uint16_t>();
  reader.Seek(kPlaceableHeaderSize);
  // The records are cut off from the placeable header first, since RecordsOf counts its offsets
  // from the header of the metafile proper.
  parsed.records = wmf::RecordsOf(reader.Take(reader.Remaining()));
  parsed.size = MetafilePictureSize(parsed.width, parsed.height, parsed.unitsPerInch);
  return parsed;
}

}  // namespace

Size MetafilePictureSize(int64_t width, int64_t height, int unitsPerInch) {
  // The number comes from the file in a placeable metafile, and 0 would be divided by.
  Require(unitsPerInch > 0);
  const Size size{ToPixels(width, unitsPerInch), ToPixels(height, unitsPerInch)};
  ImageBytes(size, 24);
  return size;
}

// The records returned point into `file`, which must outlive them.
MetafileRecords ParseMetafile(ByteSpan file) {
  MemorySource source(file);
  if (GetImageFileType(source) == FileType::kEMF) {
    emf::RequireWhole(file);
    return {.kind = MetafileRecords::Kind::kEnhanced, .records = file, .size = emf::FrameOf(file)};
  }
  if (Record(file).At<uint32_t>(0) == kPlaceableKey) return ParsePlaceable(file);
  // No size is given here, since this form states none; the reader takes it from the metafile that
  // the system converts.
  return {.records = wmf::RecordsOf(file)};
}

Bytes CountedRecords(ByteSpan records) {
  // The first test makes sure that the size field lies in the copy, the second that the count fits
  // in its 32 bits.
  Require(records.size() >= wmf::kHeaderSize && records.size() / 2 <= UINT32_MAX);
  Bytes counted(records.begin(), records.end());
  ByteWriter words;
  // The count that the file gave is replaced by the true one in words: 100 bytes give 50, at bytes
  // 6 to 9.
  words.Little<uint32_t>(static_cast<uint32_t>(records.size() / 2));
  std::ranges::copy(words.View(), counted.begin() + wmf::kSizeField);
  return counted;
}

}  // namespace imagekit
