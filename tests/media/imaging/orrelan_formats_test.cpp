/*
 * Checks the Orrelan readers on files that Build makes in memory. A reader returns a value or
 * none, and three of the tests cut bytes off the end to find the size at which the value is lost.
 * The others cover scaling and sizes that do not fit the pixel bytes.
 */
#include "media/imaging/orrelan_formats.h"

#include "imagekit/color.h"
#include "standins/samples/machine/machine_files.h"
#include "tests/support/pictures/pictures.h"

using namespace machine_files;

namespace {

// Hands the reader the file without its last `missing` bytes, which must not outnumber the file's
// own or the subtraction wraps round.
template <class Reader>
auto Read(Reader reader, ByteSpan file, size_t missing = 0) {
  MemorySource source(file.first(file.size() - missing));
  return reader(source);
}

TEST(OrrelanHeader, GivesTheLowHalfOfTheTypeAndEachTextThatIsOne) {
  Bytes file = Build(Message{"Election night", std::string(60, 'x')});
  file[0] = 1;
  file.resize(136);
  // Eight bytes off 136 leave the 128 that the header needs, while GetOrrelanFileType wants all
  // 136. The 1 in byte 0 shows only in that function's 0x010002BE, whose low half, 0x02BE, is 702.
  const OrrelanHeader header = Read(ReadOrrelanHeader, file, 8).value();
  EXPECT_EQ(header.type, 702);
  EXPECT_EQ(header.description, "Election night");
  EXPECT_FALSE(header.keyWords);
  EXPECT_FALSE(Read(ReadOrrelanHeader, file, 9));
  EXPECT_EQ(Read(GetOrrelanFileType, file), 0x010002BEu);
  EXPECT_FALSE(Read(GetOrrelanFileType, file, 1));
}

TEST(OrrelanFonts, LieBehindTheOptionalBlock) {
  for (const bool extraBlock : {false, true}) {
    const Bytes file = Build(Message{.fonts = {7, 0x8001}, .extraBlock = extraBlock});
    ASSERT_EQ(file.size(), extraBlock ? 340u : 204u);
    const OrrelanFontIndices fonts = Read(ReadOrrelanFontIndices, file).value();
    EXPECT_EQ((std::array{fonts[0], fonts[1], fonts[15]}), (std::array{7, 0x8001, kNoOrrelanFont}));
    EXPECT_FALSE(Read(ReadOrrelanFontIndices, file, 1));
  }
  EXPECT_FALSE(Read(ReadOrrelanFontIndices, Build(Thumbnail{})));
}

TEST(OrrelanThumbnail, IsFoundByEveryWalk) {
  for (const auto& [layout, skipped] : {std::pair<uint16_t, size_t>{0, 8}, {0x20, 108}, {18, 118}, {0x24, 876}}) {
    const Bytes file = Build(Thumbnail{"", "", 3, 1, Hex("0E 01 F2"), layout, 100, 3, 5});
    ASSERT_EQ(file.size(), 264 + 1920 + skipped + 10 + 3);
    EXPECT_EQ(ToRGB(Read(ReadOrrelanThumbnail, file).value()).TakePixels(), Hex("000000 FFFFFF DADADA"));
    EXPECT_FALSE(Read(ReadOrrelanThumbnail, file, 1));
  }
}

TEST(OrrelanThumbnail, IsCentredBetweenWhiteBands) {
  const Bytes file = Build(Thumbnail{.width = 4, .height = 1, .pixels = Bytes(4, 14)});
  MemorySource source(file);
  // 4x1 grows 25 times to 100x25, which leaves 50 of the 75 rows: 0 to 24 are white and the
  // picture starts at row 25.
  const imagekit::Image image = LoadOrrelanThumbnail(source, {100, 75}).value();
  EXPECT_EQ(image.Pixels().size(), 100u * 75 * 3);
  EXPECT_EQ(*image.Pixel(0, 24), 255);
  EXPECT_EQ(*image.Pixel(0, 25), 0);
}

TEST(OrrelanFiles, SizesThatTheFileCannotBackAreRefused) {
  EXPECT_FALSE(Read(ReadOrrelanThumbnail, Build(Thumbnail{.width = 1, .height = 1})));
  // -1 times -1 is 1, so a check of the area alone would let that pair through; 3x3 needs nine
  // bytes and gets eight.
  for (const auto& [width, height] : {std::pair{0, 1}, {-1, -1}, {32767, 32767}, {32768, 32768}, {3, 3}}) {
    EXPECT_FALSE(Read(ReadOrrelanThumbnail, Build(Thumbnail{"", "", width, height, Bytes(8)}))) << width;
    EXPECT_FALSE(Read(ReadOrrelanImageLayout, Build(Picture{714, width, height, Bytes(8)}))) << width;
  }
}

}  // namespace
