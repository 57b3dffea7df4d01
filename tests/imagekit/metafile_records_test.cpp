/*
 * Builds small plain and enhanced metafiles byte by byte and checks which of them ParseMetafile
 * takes. The record builders feed Wmf and Emf, which add a header and an end record; some write a
 * count, size or offset that the bytes do not bear out. Attempt turns the parser's failure into a
 * status to compare. Sizes count 16-bit words in the plain format and bytes in the enhanced one.
 */
#include "imagekit/metafile_records.h"

#include "tests/support/pictures/pictures.h"

using namespace imagekit;

namespace {

using Words = std::vector<uint16_t>;

// The size counts itself as two words and the function as one, hence the 3: a polygon record with
// five parameters is 8 words long.
Bytes WmfRecord(uint16_t function, const Words& parameters) {
  ByteWriter out;
  out.Little<uint32_t>(3 + parameters.size()).Little<uint16_t>(function);
  for (const uint16_t word : parameters) out.Little<uint16_t>(word);
  return out.Take();
}

// A plain Windows metafile: its header, the records and the end.
Bytes Wmf(const std::vector<Bytes>& records, uint16_t objects = 0) {
  // The body comes first because the header states the length of the whole file: 9 words of header
  // plus the body, so 12 for a file without records.
  ByteWriter body;
  for (const Bytes& record : records) body.Append(record);
  body.Append(WmfRecord(0, {}));
  ByteWriter out;
  out.Little<uint16_t>(1).Little<uint16_t>(9).Little<uint16_t>(0x300).Little<uint32_t>(9 + body.Size() / 2);
  out.Little<uint16_t>(objects).Zeros(6).Append(body.View());
  return out.Take();
}

// A bitmap's header, so many colours and so many bytes of pixels.
Words Dib(int width, int height, int bits, size_t colors, size_t pixelBytes) {
  ByteWriter out;
  out.Little<uint32_t>(40).Little<int32_t>(width).Little<int32_t>(height).Little<uint16_t>(1).Little<uint16_t>(bits);
  out.Zeros(24);
  out.Zeros(4 * colors);
  out.Zeros(pixelBytes);
  Words words;
  // Reads whole words, so an odd last byte would be dropped: the case short of pixels takes 46
  // bytes, not 47.
  for (ByteReader reader(out.View()); reader.Remaining() >= 2;) words.push_back(reader.Little<uint16_t>());
  return words;
}

Words Joined(Words first, const Words& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

Bytes Claiming(Bytes record, uint32_t words) {
  ByteWriter size;
  size.Little<uint32_t>(words);
  std::ranges::copy(size.View(), record.begin());
  return record;
}

// As some programs write it, with a count of words in the header that runs past the end.
Bytes Overcounted(Bytes wmf) {
  // Byte 8 is the third byte of the little-endian length that starts at byte 6, so the count grows
  // by 65536 words.
  ++wmf[8];
  return wmf;
}

Bytes EmfRecord(uint32_t type, ByteSpan content) {
  return ByteWriter().Little<uint32_t>(type).Little<uint32_t>(8 + content.size()).Append(content).Take();
}

// An enhanced metafile of one inch square: its header, the records and the end.
Bytes Emf(const std::vector<Bytes>& records, uint16_t handles = 0, int frameSide = 2540) {
  ByteWriter body;
  for (const Bytes& record : records) body.Append(record);
  // The end record is 20 bytes long and repeats that size in its last four.
  body.Append(EmfRecord(14, ByteWriter().Zeros(8).Little<uint32_t>(20).Take()));
  ByteWriter header;
  header.Zeros(16).Little<int32_t>(0).Little<int32_t>(0).Little<int32_t>(frameSide).Little<int32_t>(frameSide);
  // The header record takes 88 bytes, 8 of type and size and 80 of fields; the runs of zeros must
  // keep that sum.
  header.Append(AsBytes(" EMF")).Little<uint32_t>(0x10000).Little<uint32_t>(88 + body.Size()).Zeros(4);
  header.Little<uint16_t>(handles).Zeros(30);
  ByteWriter out;
  out.Append(EmfRecord(1, header.View())).Append(body.View());
  return out.Take();
}

// A text of three wide characters whose string lies at the offset from the start of its record.
Bytes EmfText(uint32_t stringAt) {
  ByteWriter out;
  // The fixed part ends at byte 76: 8 of type and size, then 68 here. The string's 6 bytes end the
  // record at 82, so an offset of 78 overshoots by two.
  out.Zeros(28).Zeros(8).Little<uint32_t>(3).Little<uint32_t>(stringAt).Zeros(20).Little<uint32_t>(0);
  out.Append(AsBytes(std::string_view("a\0b\0c\0", 6)));
  return EmfRecord(84, out.View());
}

// A bitmap stretched onto the page, with its header and pixels behind the record's fixed part.
Bytes EmfStretchedBitmap(uint32_t pixelBytes) {
  ByteWriter out;
  // The bitmap's header lies at 80 and its pixels at 120. The record holds 48 bytes of pixels
  // whatever pixelBytes claims, so with 47 only the claim is short.
  out.Zeros(40).Little<uint32_t>(80).Little<uint32_t>(40).Little<uint32_t>(120).Little<uint32_t>(pixelBytes);
  out.Zeros(16);
  out.Little<uint32_t>(40).Little<int32_t>(4).Little<int32_t>(4).Little<uint16_t>(1).Little<uint16_t>(24).Zeros(24);
  out.Zeros(48);
  return EmfRecord(81, out.View());
}

Bytes EmfPolygon(uint32_t points) {
  // There is room for two points of four bytes each, whatever the count says.
  return EmfRecord(86, ByteWriter().Zeros(16).Little<uint32_t>(points).Zeros(8).Take());
}

}  // namespace

TEST(MetafileRecords, EveryCountAndOffsetMustStayInsideItsRecord) {
  constexpr uint16_t kPolygon = 0x0324, kTextOut = 0x0521, kStretchDib = 0x0f43, kSelectObject = 0x012d;
  constexpr uint32_t kSelect = 37, kDelete = 40, kStockObject = 0x80000000;
  const auto emfObject = [](uint32_t type, uint32_t handle) {
    return EmfRecord(type, ByteWriter().Little<uint32_t>(handle).Take());
  };
  const Words stretch(11, 0);
  // Five letters fill three words and leave two for the position, while nine would need five words
  // before it. Plain objects count from 0, so a table of 2 ends at 1; with 3 enhanced handles the
  // last is 2. A stock object has the high bit set and lies outside the table: it may be selected
  // but not deleted.
  const struct {
    const char* name;
    Bytes file;
    bool taken;
  } cases[] = {
      {"a polygon of two points", Wmf({WmfRecord(kPolygon, {2, 1, 2, 3, 4})}), true},
      {"a polygon of three", Wmf({WmfRecord(kPolygon, {3, 1, 2, 3, 4})}), false},
      {"a text of five letters", Wmf({WmfRecord(kTextOut, {5, 0, 0, 0, 7, 8})}), true},
      {"a text of nine", Wmf({WmfRecord(kTextOut, {9, 0, 0, 0, 7, 8})}), false},
      {"a whole bitmap", Wmf({WmfRecord(kStretchDib, Joined(stretch, Dib(4, 4, 24, 0, 48)))}), true},
      {"a bitmap short of pixels", Wmf({WmfRecord(kStretchDib, Joined(stretch, Dib(4, 4, 24, 0, 46)))}), false},
      {"a bitmap short of colours", Wmf({WmfRecord(kStretchDib, Joined(stretch, Dib(4, -4, 8, 255, 16)))}), false},
      {"a record longer than the file", Wmf({Claiming(WmfRecord(kPolygon, {0}), 9)}), false},
      {"a header that counts more words than there are", Overcounted(Wmf({})), true},
      {"an object in the table", Wmf({WmfRecord(kSelectObject, {1})}, 2), true},
      {"an object outside it", Wmf({WmfRecord(kSelectObject, {2})}, 2), false},
      {"enhanced, a polygon of two points", Emf({EmfPolygon(2)}), true},
      {"enhanced, an object in the table", Emf({emfObject(kDelete, 2)}, 3), true},
      {"enhanced, an object outside it", Emf({emfObject(kDelete, 3)}, 3), false},
      {"enhanced, a stock object", Emf({emfObject(kSelect, kStockObject | 4)}, 3), true},
      {"enhanced, a stock object deleted", Emf({emfObject(kDelete, kStockObject | 4)}, 3), false},
      {"enhanced, a polygon of three", Emf({EmfPolygon(3)}), false},
      {"enhanced, a text", Emf({EmfText(76)}), true},
      {"enhanced, a text outside its record", Emf({EmfText(78)}), false},
      {"enhanced, a whole bitmap", Emf({EmfStretchedBitmap(48)}), true},
      {"enhanced, a bitmap short of pixels", Emf({EmfStretchedBitmap(47)}), false},
  };
  for (const auto& each : cases)
    EXPECT_EQ(Attempt([&] { ParseMetafile(each.file); }), each.taken ? kOk : kCannotRead) << each.name;
}

// The frame is measured in hundredths of a millimetre: 2540 is one inch and gives 100 pixels, so a
// thousand times that asks for 100000 a side.
TEST(MetafileRecords, APictureTooLargeToDrawFailsBeforeItIsDrawn) {
  EXPECT_EQ(ParseMetafile(Emf({})).size, (Size{100, 100}));
  EXPECT_EQ(Attempt([] { ParseMetafile(Emf({}, 0, 2540 * 1000)); }), kNoMemory);
}

// Made by two programs of others; see the fuzz target's inputs.
TEST(MetafileRecords, TakesTheFilesOfOtherPrograms) {
  const ScratchFolder folder;
  const std::string names = folder.Run("cp '" METAFILE_SAMPLES "'/*.?mf . && ls *.?mf");
  size_t count = 0;
  for (size_t start = 0, end; (end = names.find('\n', start)) != std::string::npos; start = end + 1, ++count) {
    const std::string name = names.substr(start, end - start);
    const Bytes file = ReadBytes(folder / name);
    EXPECT_EQ(Attempt([&] { ParseMetafile(file); }), kOk) << name;
  }
  // Without this, an empty listing would pass with nothing parsed.
  EXPECT_GE(count, 10u);
}
