// What only the kit's direct callers use. The image wrapper's tests take every format through ImageMagick.
#include "imagekit/color.h"
#include "imagekit/formats.h"
#include "imagekit/jpeg.h"
#include "imagekit/palette.h"
#include "imagekit/resize.h"
#include "imagekit/transform.h"
#include "tests/support/pictures/pictures.h"

using namespace imagekit;

TEST(Writers, KeepTheAlphaOfAStillWhereTheFormatHasOne) {
  const ScratchFolder folder;
  const Image still = TestPicture({37, 22}, 32);
  const auto seen = [&](const char* name, const Bytes& file) {
    folder.Write(name, file);
    return ReadWithMagick(folder, name);
  };
  EXPECT_TRUE(LooksLike(seen("a.tga", WriteTGA(still)), still));
  EXPECT_TRUE(LooksLike(seen("a.tif", WriteTIFF(still)), still));
  EXPECT_TRUE(LooksLike(seen("a.png", WritePNG(still)), still));
  EXPECT_TRUE(LooksLike(seen("a.bmp", WriteBMP(still)), ToRGB(still)));
  EXPECT_TRUE(ShowsTestPicture(seen("a.jpg", WriteJPEG(still))));
}

TEST(Jpeg, AFrameWithoutHuffmanTablesDecodesIntoBottomUpRows) {
  const ScratchFolder folder;
  const Size size{64, 48};
  Bytes frame = ReadBytes(WriteWithMagick(folder, TestPicture(size), "a.jpg", "-define jpeg:optimize-coding=false"));
  const size_t tables = AsText(frame).find("\xFF\xC4"), scan = AsText(frame).find("\xFF\xDA");
  ASSERT_LT(tables, scan);
  frame.erase(frame.begin() + tables, frame.begin() + scan);

  Image image(size, 32);
  ASSERT_TRUE(DecodeJPEGInto(frame, {image.Row(47).data(), -256, size, PixelOrder::kBgra}));
  FlipVertical(image);
  SwapRedBlue32(image.Pixels());
  EXPECT_TRUE(ShowsTestPicture(image));
  EXPECT_EQ(image.Pixel(5, 5)[3], kOpaque);
  EXPECT_FALSE(DecodeJPEGInto(frame, {image.Row(0).data(), 256, {64, 47}, PixelOrder::kBgra}));
  EXPECT_FALSE(DecodeJPEGInto(Hex("FF D8 FF 00"), {image.Row(0).data(), 256, size, PixelOrder::kBgra}));
}

TEST(Jpeg, EncodesFromPaddedBottomUpRows) {
  const Size size{37, 32};
  const Bytes dib = ImageToDIB(TestPicture(size));
  const std::optional<Bytes> jpeg = EncodeJPEG({&dib[dib.size() - 112], -112, size, PixelOrder::kBgr});
  ASSERT_TRUE(jpeg);
  const ScratchFolder folder;
  folder.Write("a.jpg", *jpeg);
  EXPECT_TRUE(ShowsTestPicture(ReadWithMagick(folder, "a.jpg")));
  EXPECT_FALSE(EncodeJPEG({dib.data(), 0, {0, 0}, PixelOrder::kBgr}));
}

TEST(Dib, ReadsTopDownRowsAndFourBitRuns) {
  const std::string rest = "00000000 00000000 00000000";
  const Image topDown =
      DIBToRGB(Hex("28000000 01000000 FEFFFFFF 0100 1000 00000000" + rest + "00000000 00000000  007C0000 1F000000"));
  EXPECT_EQ(Image(topDown).TakePixels(), Hex("FF0000 0000FF"));

  // A run of two, three literal pixels, the row's end; a jump of one, a run that overshoots, the picture's end.
  const Image runs = DIBToRGB(Hex("28000000 05000000 02000000 0100 0400 02000000" + rest +
                                  "02000000 00000000  00000000 01020300  0210 0003 1100 0000  0002 0100 0911 0001"));
  EXPECT_EQ(Image(runs).TakePixels(), Hex("000000 030201 030201 030201 030201  030201 000000 030201 030201 000000"));
}

// As the public suite of BMP files has it: a 16-byte header, then the 256 colours of four bytes each.
TEST(Bmp, ReadsAnOs2HeaderThatStopsAfterItsDepth) {
  const ScratchFolder folder;
  const Bytes full = WriteBMP(QuantizeToPalette(TestPicture({127, 64})));
  folder.Write("a.bmp", full);
  ByteReader reader(full);
  reader.Skip(10);
  const uint32_t rowsOffset = reader.Little<uint32_t>(), headerSize = reader.Little<uint32_t>();
  ASSERT_EQ(rowsOffset - 14 - headerSize, 1024u);
  const ByteSpan table = ByteSpan(full).subspan(14 + headerSize, 1024);
  ByteWriter out;
  out.Append(AsBytes("BM")).Little<uint32_t>(14 + 16 + 1024 + full.size() - rowsOffset).Zeros(4);
  out.Little<uint32_t>(14 + 16 + 1024).Little<uint32_t>(16).Append(ByteSpan(full).subspan(18, 12)).Append(table);
  out.Append(ByteSpan(full).subspan(rowsOffset));
  const Bytes shortHeader = out.Take();

  MemorySource source(shortHeader);
  EXPECT_EQ(GetBMPDimensions(source).size, (Size{127, 64}));
  const Image image = ReadBMP(source);
  EXPECT_EQ(image.Depth(), 8);
  EXPECT_TRUE(LooksLike(image, ReadWithMagick(folder, "a.bmp")));
}

TEST(Tga, HonoursEveryOrigin) {
  for (const auto& [descriptor, pixels] : {std::pair{"00", "03040102"}, std::pair{"10", "04030201"},
                                           std::pair{"20", "01020304"}, std::pair{"30", "02010403"}}) {
    const Bytes file = Hex(std::string("00 00 03 0000000000 00000000 0200 0200 08") + descriptor + "01020304");
    MemorySource source(file);
    EXPECT_EQ(ReadTGA(source).TakePixels(), Hex(pixels)) << descriptor;
  }
}

namespace {

// Counts what a reader takes of the file, so that a second decode of it shows.
class CountingSource final : public ByteSource {
 public:
  explicit CountingSource(ByteSpan bytes) : m_bytes(bytes) {}
  uint64_t Size() const override { return m_bytes.Size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> buffer) override {
    m_read += buffer.size();
    return m_bytes.ReadAt(offset, buffer);
  }
  uint64_t Read() const { return m_read; }

 private:
  MemorySource m_bytes;
  uint64_t m_read = 0;
};

// Keeps no row that it has been handed, as a target that packs or reduces them.
class RowByRow final : public RowTarget {
 public:
  void Begin(Size size, int depth, Palette palette) override {
    m_image = Image(size, depth, std::move(palette));
    m_row = Image({size.width, 1}, depth);
  }
  std::span<uint8_t> Row(int) override { return m_row.Row(0); }
  void Done(int y) override { std::ranges::copy(m_row.Row(0), m_image.Row(y).begin()); }

  Image m_image, m_row;
};

}  // namespace

// Each pass of an interlaced file fills a part of every row. A picture of 39 MiB at 32 bits comes whole from one
// decode, and its thumbnail from its first passes alone, a sixteenth of its pixels.
TEST(Png, AnInterlacedFileIsDecodedOnceAndForAThumbnailOnlyInPart) {
  const ScratchFolder folder;
  folder.Run(
      "convert -size 3200x3200 gradient:red-blue -fill lime -draw 'rectangle 0,0 1599,1599' "
      "-define png:compression-level=1 -interlace PNG PNG32:a.png");
  const Bytes file = ReadBytes(folder / "a.png");
  CountingSource whole(file);
  RowByRow rows;
  DecodePNG(whole, rows);
  EXPECT_LT(whole.Read(), file.size() * 5 / 4);
  MemorySource again(file);
  EXPECT_TRUE(rows.m_image == ReadPNG(again));

  CountingSource part(file);
  ReducingRows reduced({100, 100});
  DecodePNG(part, reduced);
  EXPECT_LT(part.Read(), file.size() / 8);
  EXPECT_TRUE(LooksLike(std::move(reduced).Take(), ResizeBilinear(rows.m_image, {100, 100}), 10));
}

// A palette may be dithered, which a sample would alias: its thumbnail takes every pass, once, as it comes. This one
// is 34 MiB at 8 bits.
TEST(Png, AnInterlacedPaletteIsReducedPassByPassInOneDecode) {
  const ScratchFolder folder;
  folder.Run(
      "convert -size 6000x6000 pattern:checkerboard -fill red -draw 'rectangle 0,0 2999,2999' "
      "-interlace PNG PNG8:a.png");
  const Bytes file = ReadBytes(folder / "a.png");
  CountingSource source(file);
  ReducingRows reduced({100, 100});
  DecodePNG(source, reduced);
  EXPECT_LT(source.Read(), file.size() * 5 / 4);
  MemorySource again(file);
  EXPECT_TRUE(LooksLike(std::move(reduced).Take(), ResizeBilinear(ReadPNG(again), {100, 100}), 1));
}

// Its rows and its inflating cost a picture of one row more than the picture itself.
TEST(Png, TheLibrarysOwnMemoryIsChargedToTheLoad) {
  const Image row = TestPicture({16000, 1}, 32);
  const Bytes file = WritePNG(row);
  MemorySource source(file);
  const LoadBudget budget(LargestBlock());
  EXPECT_TRUE(ReadPNG(source) == row);
  EXPECT_GT(budget.Peak(), 2 * row.Pixels().size());
  {
    const LoadBudget tight(row.Pixels().size() * 3 / 2);
    EXPECT_EQ(Attempt([&] { ReadPNG(source); }), kNoMemory);
  }
}
