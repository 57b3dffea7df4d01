#include "imagekit/color.h"
#include "imagekit/formats.h"
#include "imagekit/jpeg.h"
#include "imagekit/resize.h"
#include "media/imaging/image_ex.h"
#include "tests/support/memory.h"
#include "tests/support/pictures/fax_page.h"
#include "tests/support/pictures/pictures.h"

using namespace imagekit;

namespace {

struct Sample {
  const char* name;
  const char* options;
  int format;
  int depth;
  int tolerance = 0;
};

constexpr Sample kSamples[] = {
    {"a.jpg", "-alpha off", 0, 24, 2},
    {"a.jpg", "-alpha off -interlace Plane", 0, 24, 2},
    {"a.jpg", "-alpha off -colorspace CMYK", 0, 24, 2},
    {"a.jpg", "-alpha off -colorspace Gray", 1, 8, 1},
    {"BMP3:a.bmp", "-alpha off -type TrueColor", 2, 24},
    {"BMP2:a.bmp", "-alpha off -type TrueColor", 2, 24},
    {"a.bmp", "", 2, 24},
    {"a.bmp", "-alpha off -type TrueColor -define bmp:subtype=RGB565", 2, 24, 7},
    {"BMP3:a.bmp", "-alpha off -type Palette -compress None", 3, 8},
    {"BMP3:a.bmp", "-alpha off -blur 0x2 -colors 100 -compress RLE", 3, 8},
    {"BMP3:a.bmp", "-alpha off -monochrome", 19, 1},
    {"a.pcx", "-alpha off -blur 0x9 -type TrueColor", 4, 24},
    {"a.pcx", "-alpha off -type Palette", 5, 8},
    {"PNG32:a.png", "-interlace PNG", 6, 32},
    {"PNG48:a.png", "-alpha off", 6, 32},
    {"PNG8:a.png", "-alpha off", 7, 8},
    {"a.png", "-alpha off -monochrome", 18, 1},
    {"a.png", "-alpha off -monochrome -interlace PNG", 18, 1},
    {"PNG8:a.png", "-interlace PNG", 7, 8},
    {"PNG64:a.png", "-interlace PNG", 6, 32},
    {"a.png", "-alpha off -colorspace Gray -depth 2 -interlace PNG", 6, 32},
    {"a.png", "-alpha off -colors 4 -type Palette -define png:bit-depth=4 -interlace PNG", 7, 8},
    {"a.png", "-colorspace Gray -define png:color-type=4 -interlace PNG", 6, 32},
    {"a.tif", "-type TrueColorAlpha -compress LZW", 8, 24},
    {"a.tif", "-type TrueColorAlpha -define tiff:alpha=associated", 8, 24, 2},
    {"a.tif", "-alpha off -type TrueColor -depth 16 -compress Zip -define tiff:tile-geometry=16x16", 8, 24},
    {"a.tif", "-alpha off -type TrueColor -orient BottomLeft", 8, 24},
    {"a.tif", "-alpha off -type TrueColor -orient TopRight -compress Zip", 8, 24},
    {"a.tif", "-alpha off -type Palette", 9, 8},
    {"a.tif", "-alpha off -monochrome -compress Group4", 17, 1},
    {"a.tif", "-alpha off -monochrome -depth 1 -orient BottomRight", 17, 1},
    {"a.tif", "-alpha off -monochrome -depth 1 -compress LZW -define tiff:tile-geometry=64x64", 17, 1},
    {"a.tif", "-alpha off -monochrome -define tiff:photometric=min-is-black -compress Fax", 17, 1},
    {"a.tga", "-type TrueColorAlpha -compress RLE", 10, 32},
    {"a.tga", "-alpha off -type TrueColor -orient TopLeft", 10, 32},
    {"a.tga", "-alpha off -type Palette -compress RLE", 11, 8},
    {"a.psd", "-alpha off -type TrueColor -compress RLE", 14, 24},
    {"a.psd", "-alpha off -colorspace CMYK -depth 16", 14, 24, 2},
    {"a.psd", "-alpha off -type Palette", 15, 8},
    {"a.psd", "-alpha off -colorspace Gray", 15, 8},
    {"a.wbmp", "-alpha off -monochrome", 16, 8},
    {"a.pcd", "-alpha off -scale '2x2!' -filter Triangle -resize '768x512!'", 20, 24, 8},
};

class Loading : public testing::TestWithParam<Sample> {};

TEST_P(Loading, SeesWhatImageMagickSeesAndRefusesHalfAFile) {
  const Sample& sample = GetParam();
  SCOPED_TRACE(std::string(sample.options) + ' ' + sample.name);
  const ScratchFolder folder;
  const Bytes file = ReadBytes(WriteWithMagick(folder, TestPicture({131, 50}, 32), sample.name, sample.options));

  CISImageEx image;
  ASSERT_EQ(image.LoadMemory(file), kOk);
  EXPECT_EQ(static_cast<int>(image.GetFormat()), sample.format);
  EXPECT_EQ(image.BitsPerPixel(), sample.depth);
  EXPECT_TRUE(LooksLike(image.GetImage(), ReadWithMagick(folder, sample.name), sample.tolerance));

  const Image before = image.GetImage();
  EXPECT_NE(image.LoadMemory(ByteSpan(file).first(file.size() / 3), image.GetFormat()), kOk);
  EXPECT_TRUE(image.GetImage() == before);
}

INSTANTIATE_TEST_SUITE_P(Formats, Loading, testing::ValuesIn(kSamples));

// An arithmetic decoder takes zeros for missing data, and says nothing.
TEST(Load, AJpegMayLackItsEndMarkButNotItsPixels) {
  const ScratchFolder folder;
  folder.Write("a.jpg", WriteJPEG(TestPicture({320, 240})));
  folder.Run("jpegtran -arithmetic -outfile b.jpg a.jpg");
  for (const char* name : {"a.jpg", "b.jpg"}) {
    SCOPED_TRACE(name);
    const Bytes file = ReadBytes(folder / name);
    CISImageEx image;
    EXPECT_EQ(image.LoadMemory(ByteSpan(file).first(file.size() - 2)), kOk);
    EXPECT_EQ(image.LoadMemory(ByteSpan(file).first(file.size() / 2)), kCannotRead);
  }
}

// Arithmetic coding from cjpeg, which ImageMagick cannot write, and ffmpeg's own coder. A flat picture of 4000 x 4000
// takes a few KB in arithmetic coding, and its progressive scans visit 1.6 million blocks.
TEST(Load, EveryJpegCodingShowsAsImageMagickShowsIt) {
  const ScratchFolder folder;
  WriteWithMagick(folder, TestPicture({131, 50}), "a.ppm");
  folder.Run("convert -size 4000x4000 xc:gray60 flat.pgm && cjpeg -arithmetic -progressive -outfile flat.jpg flat.pgm");
  const std::pair<const char*, const char*> files[] = {
      {"arithmetic.jpg", "cjpeg -arithmetic"},
      {"progressive.jpg", "cjpeg -arithmetic -progressive -sample 1x1"},
      {"restarts.jpg", "cjpeg -arithmetic -restart 1"},
      {"grey.jpg", "cjpeg -arithmetic -grayscale -progressive"},
      {"ffmpeg.jpg", "ffmpeg -loglevel error -i a.ppm -q:v 2"},
  };
  for (const auto& [name, command] : files) {
    SCOPED_TRACE(name);
    const bool ffmpeg = std::string_view(command).starts_with("ffmpeg");
    folder.Run(std::string(command) + (ffmpeg ? " " : " -outfile ") + name + (ffmpeg ? "" : " a.ppm"));
    const Bytes file = ReadBytes(folder / name);
    CISImageEx image;
    ASSERT_EQ(image.LoadMemory(file), kOk);
    EXPECT_TRUE(LooksLike(image.GetImage(), ReadWithMagick(folder, name), 1));
    CISImageEx reduced;
    ASSERT_EQ(reduced.LoadReduced(file, {100, 75}), kOk);
    ASSERT_EQ(reduced.ResizeToFit({100, 75}), kOk);
    ASSERT_EQ(image.ResizeToFit({100, 75}), kOk);
    EXPECT_TRUE(LooksLike(reduced.GetImage(), image.GetImage(), 12));
  }
  CISImageEx flat;
  ASSERT_EQ(flat.LoadReduced(ReadBytes(folder / "flat.jpg"), {100, 75}), kOk);
  EXPECT_EQ(flat.GetImage().Pixel(50, 50)[0], 153);
}

// ImageMagick writes no 16-bit Targa. The top bit of each pixel is its alpha once the descriptor gives attribute bits.
TEST(Load, SixteenBitTargaKeepsItsAlphaBit) {
  const Image picture = TestPicture({131, 50}, 32);
  for (const uint8_t attributeBits : {0, 1}) {
    SCOPED_TRACE(attributeBits);
    ByteWriter tga;
    tga.Zeros(2).Byte(2).Zeros(9).Little<uint16_t>(picture.Width()).Little<uint16_t>(picture.Height());
    tga.Byte(16).Byte(0x20 | attributeBits);
    for (const uint8_t* pixel = picture.Pixels().data(); pixel != picture.Pixels().data() + picture.Pixels().size();
         pixel += 4) {
      const auto five = [&](int channel, int shift) { return (pixel[channel] >> 3) << shift; };
      tga.Little<uint16_t>((pixel[3] >= 128) << 15 | five(0, 10) | five(1, 5) | five(2, 0));
    }
    const ScratchFolder folder;
    folder.Write("a.tga", tga.View());
    CISImageEx image;
    ASSERT_EQ(image.LoadMemory(tga.View()), kOk);
    EXPECT_EQ(image.BitsPerPixel(), 32);
    EXPECT_TRUE(LooksLike(image.GetImage(), ReadWithMagick(folder, "a.tga"), 1));
  }
}

TEST(Load, AHeaderAloneAllocatesNothing) {
  CISImageEx image;
  EXPECT_EQ(image.LoadMemory(Hex("00 00 0A 0000000000 00000000 0020 0020 20 00  FF 01020304")), kCannotRead);
  Bytes jpeg = WriteJPEG(TestPicture({8, 8}));
  std::ranges::copy(Hex("F000 F000"), &jpeg[AsText(jpeg).find("\xFF\xC0") + 5]);
  EXPECT_EQ(image.LoadMemory(jpeg), kCannotRead);
}

// A two-level picture of 17,000 x 17,000 takes 36 MB at 1 bit and 289 MB at 8, or 1.2 GB at the 32 bits of a TIFF's
// colours, and a PNG of 36 KB holds it. Whole, it is made only at 1 bit, which is what that PNG's data can fill. This
// one of 5,000 x 4,000 is larger than a limit of 16 MiB at 8 bits. The marked corners show a flip or a mirror.
TEST(Load, KeepsATwoLevelPictureAtOneBitAllTheWay) {
  constexpr Size kSize{5000, 4000};
  Image picture(kSize, 1, {kWhite, kBlack});
  picture.Row(0)[0] = 0xC0;
  picture.Row(kSize.height - 1)[picture.Stride() - 1] = 0x08;
  const std::pair<int, Bytes> files[] = {{18, WritePNG(picture)}, {19, WriteBMP(picture)}, {17, WriteTIFF(picture)}};
  const LowerLimit limit(16 << 20);
  for (const auto& [format, file] : files) {
    SCOPED_TRACE(format);
    CISImageEx image;
    ASSERT_EQ(image.LoadMemory(file), kOk);
    EXPECT_EQ(static_cast<int>(image.GetFormat()), format);
    EXPECT_EQ(image.BitsPerPixel(), 1);
    EXPECT_TRUE(image.GetImage() == picture);
  }
}

// A TIFF's colours come at 32 bits, a band at a time, and it is made at 24 from them: 14.5 MB here and a band of
// 0.4 MiB, where the whole at 32 bits and its copy at 24 took 34 MB. Its thumbnail sizes it at 24 bits too.
TEST(Load, KeepsATiffAtTwentyFourBitsAllTheWay) {
  const Image picture = TestPicture({2200, 2200});
  const Bytes file = WriteTIFF(picture);
  const LowerLimit limit(16 << 20);
  CISImageEx image;
  ASSERT_EQ(image.LoadMemory(file), kOk);
  EXPECT_EQ(image.BitsPerPixel(), 24);
  EXPECT_TRUE(image.GetImage() == picture);
  ASSERT_EQ(image.LoadReduced(file, {100, 75}), kOk);
  EXPECT_TRUE(ShowsTestPicture(image.GetImage()));
}

// At 200 x 100 dots per inch, a page of 2000 x 1000 is 6 MB at 24 bits and 12 MB made square: it is stretched as its
// rows come, so that it never lies whole at both sizes.
TEST(Load, MakesATiffPageSquareAsItsRowsCome) {
  const Bytes file = WriteTIFF(TestPicture({2000, 1000}), {200, 100, ResolutionUnit::kInch});
  const LowerLimit limit(14 << 20);
  CISImageEx image;
  ASSERT_EQ(image.LoadMemory(file), kOk);
  EXPECT_EQ(image.GetImage().GetSize(), (Size{2000, 2000}));
  EXPECT_TRUE(ShowsTestPicture(image.GetImage()));
}

TEST(Load, AReducedJpegKeepsItsFullSizeAndShape) {
  const Bytes file = WriteJPEG(TestPicture({1921, 1081}));
  for (const auto& [box, decoded] :
       {std::pair<Size, Size>{{100, 75}, {241, 136}}, {{241, 999}, {481, 271}}, {{1000, 1000}, {1921, 1081}}}) {
    CISImageEx image;
    ASSERT_EQ(image.LoadReduced(file, box), kOk);
    EXPECT_EQ(image.GetImage().GetSize(), decoded);
    EXPECT_EQ(image.FullSize(), (Size{1921, 1081}));
    EXPECT_TRUE(ShowsTestPicture(image.GetImage()));
    ASSERT_EQ(image.ResizeToFit(box), kOk);
    EXPECT_EQ(image.FullSize(), box);
  }
}

// At an eighth, 4000 x 3000 pixels still take 562 KB, more than a twentieth of a limit of 8 MiB.
TEST(Load, AJpegStillLargeAtAnEighthIsReducedAsItsRowsCome) {
  const Bytes file = WriteJPEG(TestPicture({4000, 3000}));
  const LowerLimit limit(8 << 20);
  CISImageEx image;
  ASSERT_EQ(image.LoadReduced(file, {100, 75}), kOk);
  EXPECT_EQ(image.GetImage().GetSize(), (Size{100, 75}));
  EXPECT_EQ(image.FullSize(), (Size{4000, 3000}));
  EXPECT_TRUE(ShowsTestPicture(image.GetImage()));
}

// A progressive CMYK picture of 1500 x 1500 keeps 18 MB of coefficients while its rows are decoded, beside its 7 MB
// at 24 bits; its inks are mixed a row at a time, never held whole at 32 bits.
TEST(Load, AJpegsPictureAndTheLibrarysMemoryKeepOneLimitTogether) {
  const ScratchFolder folder;
  const Image picture = TestPicture({1500, 1500});
  WriteWithMagick(folder, picture, "a.jpg", "-colorspace CMYK");
  folder.Run("jpegtran -arithmetic -progressive -outfile b.jpg a.jpg");
  const Bytes file = ReadBytes(folder / "b.jpg");
  CISImageEx image;
  {
    const LowerLimit limit(26 << 20);
    ASSERT_EQ(image.LoadMemory(file), kOk);
    EXPECT_TRUE(LooksLike(image.GetImage(), ReadWithMagick(folder, "b.jpg"), 2));
  }
  // The coefficients fit, but not the picture beside them.
  const LowerLimit limit(20 << 20);
  EXPECT_EQ(image.LoadMemory(file), kNoMemory);
  const LowerLimit below(16 << 20);
  EXPECT_EQ(image.LoadMemory(file), kCannotRead);
}

// Its coefficients, 18 MB, are more than a thumbnail may hold under this limit; its DC scans take 280 KB.
TEST(Load, AProgressiveCmykJpegGetsItsThumbnailFromItsDcScans) {
  const ScratchFolder folder;
  const Bytes file =
      ReadBytes(WriteWithMagick(folder, TestPicture({1500, 1500}), "a.jpg", "-colorspace CMYK -interlace Plane"));
  const LowerLimit limit(16 << 20);
  CISImageEx image;
  ASSERT_EQ(image.LoadReduced(file, {100, 75}), kOk);
  EXPECT_EQ(image.GetImage().GetSize(), (Size{188, 188}));
  EXPECT_TRUE(ShowsTestPicture(image.GetImage()));
}

// A BMP of 1 MiB pixels with a palette, loaded as 24 bits, holds its picture at 8 bits while the copy at 24 is made:
// either fits into 3.5 MiB, but not both at once.
TEST(Load, RefusesALoadWhoseBlocksFitButNotAllAtOnceAndKeepsWhatItHeld) {
  const ScratchFolder folder;
  const Bytes file = ReadBytes(WriteWithMagick(folder, TestPicture({1024, 1024}), "a.bmp", "-type Palette"));
  const Image kept = TestPicture({3, 2});
  {
    const LowerLimit limit(7 << 19);
    CISImageEx image(kept);
    EXPECT_EQ(image.LoadMemory(file, ImageFormat::kBmp), kNoMemory);
    EXPECT_TRUE(image.GetImage() == kept);
  }
  const LowerLimit limit(6 << 20);
  CISImageEx image;
  ASSERT_EQ(image.LoadMemory(file, ImageFormat::kBmp), kOk);
  EXPECT_EQ(image.GetImage().Depth(), 24);
  EXPECT_TRUE(ShowsTestPicture(image.GetImage()));
}

// A thumbnail's load is given a fifth of what a whole one is; a page's cell is larger, and its load is given as much as
// a whole one.
TEST(LoadReduced, IsGivenLittleOnlyForAThumbnail) {
  const ScratchFolder folder;
  const Bytes file = ReadBytes(WriteWithMagick(folder, TestPicture({800, 800}), "a.bmp", "-type TrueColor"));
  const LowerLimit limit(4 << 20);
  CISImageEx image;
  ASSERT_EQ(image.LoadReduced(file, {1000, 1000}), kOk);
  EXPECT_TRUE(ShowsTestPicture(image.GetImage()));
  EXPECT_EQ(image.LoadReduced(file, {100, 75}), kOk);
}

TEST(Load, TiffPagesGetSquarePixels) {
  const ScratchFolder folder;
  folder.Run(
      "convert -units PixelsPerInch \\( -size 17x110 xc:red -set density 204x98 \\) "
      "\\( -size 18x110 xc:blue -set density 200x180 \\) -type TrueColor a.tif");
  const Bytes file = ReadBytes(folder / "a.tif");
  CISImageEx image;
  ASSERT_EQ(image.LoadMemory(file), kOk);
  EXPECT_EQ(image.FullSize(), (Size{17, 228}));
  ASSERT_EQ(image.LoadMemory(file, ImageFormat::kNone, 1), kOk);
  EXPECT_EQ(image.FullSize(), (Size{18, 110}));
  EXPECT_EQ(image.Page(), 1);
  EXPECT_EQ(image.LoadMemory(file, ImageFormat::kNone, 2), kCannotRead);
}

}  // namespace

namespace {

struct ReducedSample {
  const char* name;
  const char* options;
  bool inColour = true;
};

// Palettes, bit fields, runs, interlacing, 16 bits, alpha, strips, tiles, planes and every way up.
constexpr ReducedSample kReducedSamples[] = {
    {"BMP3:a.bmp", "-alpha off -type TrueColor"},
    {"BMP3:a.bmp", "-alpha off -type Palette -compress RLE"},
    {"BMP3:a.bmp", "-alpha off -colors 16 -type Palette -compress RLE"},
    {"BMP3:a.bmp", "-alpha off -monochrome", false},
    {"a.bmp", "-alpha off -type TrueColor -define bmp:subtype=RGB565"},
    {"a.bmp", ""},
    {"PNG32:a.png", ""},
    {"PNG32:a.png", "-interlace PNG"},
    {"PNG48:a.png", "-alpha off"},
    {"PNG8:a.png", "-alpha off"},
    {"a.png", "-alpha off -monochrome", false},
    {"a.png", "-alpha off -colorspace Gray", false},
    {"PNG8:a.png", "-alpha off -interlace PNG"},
    {"a.png", "-alpha off -monochrome -interlace PNG", false},
    {"a.tif", "-type TrueColorAlpha -compress LZW"},
    {"a.tif", "-alpha off -type TrueColor -compress Zip -define tiff:rows-per-strip=100000"},
    {"a.tif", "-alpha off -type TrueColor -depth 16 -compress Zip -define tiff:tile-geometry=128x64"},
    {"a.tif", "-type TrueColorAlpha -define tiff:alpha=associated"},
    {"a.tif", "-alpha off -type TrueColor -interlace Plane"},
    {"a.tif", "-alpha off -type TrueColor -compress JPEG -quality 95"},
    {"a.tif", "-alpha off -type Palette"},
    {"a.tif", "-alpha off -monochrome -compress Group4", false},
    {"a.tif", "-alpha off -type TrueColor -orient BottomLeft", false},
    {"a.tif", "-alpha off -type TrueColor -orient TopRight -define tiff:tile-geometry=128x128", false},
    {"a.tif", "-alpha off -type TrueColor -orient BottomRight -compress LZW", false},
    // ImageMagick stores the rows from the top while it says they come from the bottom, unless it is told the origin.
    {"a.tga", "-type TrueColorAlpha -compress RLE -orient TopLeft"},
    {"a.tga", "-alpha off -type TrueColor", false},
    {"a.tga", "-alpha off -type Palette -compress RLE -orient TopLeft"},
    {"a.pcx", "-alpha off -type TrueColor"},
    {"a.pcx", "-alpha off -type Palette"},
    {"a.pcx", "-alpha off -monochrome", false},
    {"a.psd", "-alpha off -type TrueColor -compress RLE"},
    {"a.psd", "-alpha off -colorspace CMYK -depth 16"},
    {"a.psd", "-alpha off -type Palette"},
    {"a.psd", "-alpha off -colorspace Gray", false},
    {"a.wbmp", "-alpha off -monochrome", false},
};

class ReducedLoading : public testing::TestWithParam<ReducedSample> {};

// Rows that come from the top, as those of a BMP whose height is negative.
Bytes TopDownBmp(const Image& picture) {
  Bytes file = WriteBMP(picture);
  const size_t offset = ByteReader(ByteSpan(file).subspan(10)).Little<uint32_t>();
  const size_t stride = (file.size() - offset) / picture.Height();
  for (int y = 0; y < picture.Height() / 2; ++y)
    std::swap_ranges(file.begin() + offset + y * stride, file.begin() + offset + (y + 1) * stride,
                     file.end() - (y + 1) * stride);
  const int32_t height = -picture.Height();
  for (int i = 0; i < 4; ++i) file[22 + i] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> 8 * i);
  return file;
}

void ExpectReducedLikeWhole(ByteSpan file, bool inColour, int tolerance = 1) {
  constexpr Size kBox{100, 75};
  CISImageEx whole, reduced;
  ASSERT_EQ(whole.LoadMemory(file), kOk);
  ASSERT_EQ(reduced.LoadReduced(file, kBox), kOk);
  EXPECT_EQ(reduced.FullSize(), whole.FullSize());
  EXPECT_EQ(reduced.GetImage().GetSize(), FitIntoBox(whole.FullSize(), kBox));
  ASSERT_EQ(whole.ResizeToFit(kBox), kOk);
  ASSERT_EQ(reduced.ResizeToFit(kBox), kOk);
  EXPECT_TRUE(LooksLike(reduced.GetImage(), whole.GetImage(), tolerance));
  if (inColour) {
    EXPECT_TRUE(ShowsTestPicture(reduced.GetImage(), 8));  // 565 bits keep 5 of red
  }
}

TEST_P(ReducedLoading, AgreesWithTheWholePictureReduced) {
  const ReducedSample& sample = GetParam();
  SCOPED_TRACE(std::string(sample.options) + ' ' + sample.name);
  const ScratchFolder folder;
  ExpectReducedLikeWhole(ReadBytes(WriteWithMagick(folder, TestPicture({1201, 801}, 32), sample.name, sample.options)),
                         sample.inColour);
}

INSTANTIATE_TEST_SUITE_P(Formats, ReducedLoading, testing::ValuesIn(kReducedSamples));

// The picture at 32 bits, stored from the corner that the descriptor gives, plain or in packets that run on from row
// to row: runs where pixels repeat, and the rest as they are.
Bytes TargaFrom(const Image& picture, uint8_t origin, bool packets) {
  const int width = picture.Width(), height = picture.Height();
  std::vector<uint32_t> stored;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const uint8_t* const pixel =
          picture.Pixel(origin & 0x10 ? width - 1 - column : column, origin & 0x20 ? row : height - 1 - row);
      stored.push_back(pixel[2] | pixel[1] << 8 | pixel[0] << 16 | uint32_t{pixel[3]} << 24);
    }
  }
  ByteWriter tga;
  tga.Zeros(2).Byte(packets ? 10 : 2).Zeros(9).Little<uint16_t>(width).Little<uint16_t>(height).Byte(32);
  tga.Byte(origin | 8);
  for (size_t i = 0; i < stored.size();) {
    size_t run = 1;
    while (packets && run < 128 && i + run < stored.size() && stored[i + run] == stored[i]) ++run;
    size_t count = run;
    if (packets && run == 1)
      while (count < 128 && i + count + 1 < stored.size() && stored[i + count] != stored[i + count + 1]) ++count;
    if (packets) tga.Byte(static_cast<uint8_t>((run > 1 ? 0x80 : 0) | (count - 1)));
    for (size_t j = 0; j < (run > 1 ? 1 : count); ++j) tga.Little<uint32_t>(stored[i + j]);
    i += count;
  }
  return tga.Take();
}

// Each origin of a Targa file is turned upright as its rows are reduced.
TEST(LoadReduced, TurnsEveryTargaUpright) {
  Image picture = TestPicture({1201, 801}, 32);
  for (int x = 0; x < picture.Width(); x += 3) picture.Pixel(x, x % picture.Height())[1] ^= 1;  // not only runs
  for (const uint8_t origin : {0x00, 0x10, 0x20, 0x30}) {
    for (const bool packets : {false, true}) {
      SCOPED_TRACE(testing::Message() << "origin " << int{origin} << (packets ? ", in packets" : ""));
      ExpectReducedLikeWhole(TargaFrom(picture, origin, packets), true);
    }
  }
}

// Each of these is larger than the band that a reader holds at once, and its reduction holds little more than that:
// whole, the large ones would take 11 to 34 MiB.
TEST(LoadReduced, TakesBmpRowsFromTheTopAndLargeStripsAndInterlacingInBands) {
  struct Case {
    std::string name;
    Bytes file;
    double mebibytes;
    bool inColour = true;
    int tolerance = 1;  // a sample of the passes gives a few levels more or less at a sharp edge
  };
  const ScratchFolder folder;
  const auto magick = [&](Size size, const std::string& name, const std::string& options) {
    return ReadBytes(WriteWithMagick(folder, TestPicture(size, 32), name, options));
  };
  // Whole at 32 bits, each of these would take 34 MiB.
  constexpr Size kLarge{4100, 2100};
  const Case cases[] = {
      {"top-down BMP", TopDownBmp(TestPicture({1201, 801})), 8},
      // One strip of 9 MB: it is read a row at a time.
      {"LZW strip", magick({2100, 1100}, "a.tif", "-define tiff:rows-per-strip=5000 -compress LZW"), 8},
      {"deflated strip from the bottom right",
       magick({2100, 1100}, "a.tif", "-define tiff:rows-per-strip=5000 -depth 16 -compress Zip -orient BottomRight"), 8,
       false},
      // An interlaced picture, decoded once, of whose passes a sample serves.
      {"interlaced PNG", magick(kLarge, "PNG32:a.png", "-interlace PNG"), 16, true, 10},
      // A narrow one, read whole. Reduced, it is a column too thin to show the quarters.
      {"narrow interlaced PNG", magick({40, 801}, "PNG32:a.png", "-interlace PNG"), 8, false},
      {"run-coded Targa", magick(kLarge, "a.tga", "-type TrueColorAlpha -compress RLE -orient TopLeft"), 8},
      {"PCX", magick(kLarge, "a.pcx", "-alpha off -type TrueColor"), 8},
      {"run-coded PSD", magick(kLarge, "a.psd", "-alpha off -type TrueColor -compress RLE"), 8},
      {"WBMP", magick(kLarge, "a.wbmp", "-alpha off -monochrome"), 8, false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    CISImageEx image;
    Status status = kOk;
    EXPECT_LE(PeakMemoryGrowth([&] { status = image.LoadReduced(each.file, {100, 75}); }), each.mebibytes) << "MiB";
    EXPECT_EQ(status, kOk);
    ExpectReducedLikeWhole(each.file, each.inColour, each.tolerance);
  }
}

// A palette, 16 bits with and without alpha, few grey levels, a small palette, grey with alpha, two levels.
constexpr ReducedSample kInterlacedPngs[] = {
    {"PNG8:a.png", "-alpha off -interlace PNG"},
    {"PNG64:a.png", "-interlace PNG"},
    {"PNG48:a.png", "-alpha off -interlace PNG"},
    {"a.png", "-alpha off -colorspace Gray -depth 2 -interlace PNG", false},
    {"a.png", "-alpha off -colors 4 -type Palette -define png:bit-depth=4 -interlace PNG"},
    {"a.png", "-colorspace Gray -define png:color-type=4 -interlace PNG", false},
    {"a.png", "-alpha off -monochrome -interlace PNG", false},
};

// The first 1, 3 and 5 passes of an interlaced picture are every 8th, 4th and 2nd pixel of every 8th, 4th and 2nd row.
// A reduction that has at least 8 of those each way for each of its pixels takes them alone; at a sharp edge they may
// give a little more or less of either side than the whole picture does. A smaller picture is read whole, as is a
// narrow one, which reduced is a column too thin to show the quarters.
TEST(LoadReduced, TakesALargeInterlacedPngFromItsFirstPasses) {
  const ScratchFolder folder;
  for (const Size size : {Size{2000, 1400}, Size{4100, 2100}, Size{1201, 801}, Size{40, 801}}) {
    SCOPED_TRACE(testing::PrintToString(size));
    ExpectReducedLikeWhole(ReadBytes(WriteWithMagick(folder, TestPicture(size, 32), "PNG32:a.png", "-interlace PNG")),
                           size.width > 40, 10);
  }
  ExpectReducedLikeWhole(
      ReadBytes(WriteWithMagick(folder, TestPicture({2, 2}), "PNG8:a.png", "-sample '6500x4900!' -interlace PNG")),
      true, 10);
  for (const auto& [name, options, inColour] : kInterlacedPngs) {
    SCOPED_TRACE(std::string(options) + ' ' + name);
    ExpectReducedLikeWhole(ReadBytes(WriteWithMagick(folder, TestPicture({2000, 1400}, 32), name, options)), inColour,
                           10);
  }
}

// ffmpeg interlaces a PNG file when it is asked to interlace its coding. Its palette of 8 bits dithers and keeps the
// alphas in a transparency chunk, and so does its 1 bit.
TEST(LoadReduced, TakesTheInterlacedPngsOfFfmpegAsImageMagickSeesThem) {
  const ScratchFolder folder;
  WriteWithMagick(folder, TestPicture({2000, 1400}, 32), "PNG32:a.png");
  for (const std::string format : {"rgba", "pal8", "ya8", "rgb48be", "gray16be", "monob"}) {
    SCOPED_TRACE(format);
    folder.Run("ffmpeg -v error -nostdin -y -i a.png -flags +ildct -pix_fmt " + format + " b.png");
    const Bytes file = ReadBytes(folder / "b.png");
    CISImageEx image;
    ASSERT_EQ(image.LoadMemory(file), kOk);
    EXPECT_TRUE(LooksLike(image.GetImage(), ReadWithMagick(folder, "b.png"), 1));  // 16 bits are rounded to 8
    ExpectReducedLikeWhole(file, !format.starts_with("ya") && !format.starts_with("gray") && format != "monob", 10);
  }
}

// A page of 16,000 x 16,000 in 5 KB takes 32 MB at 1 bit and 1 GB at the 32 bits of the library's colours. This one
// takes 2 MB and 64 MB.
TEST(LoadReduced, GivesATwoLevelPageItsThumbnailAtWhatItsDataCanFill) {
  const Bytes file = FaxPage(4000);
  const LowerLimit limit(16 << 20);
  CISImageEx image;
  ASSERT_EQ(image.LoadReduced(file, {100, 75}), kOk);
  EXPECT_EQ(image.FullSize(), (Size{4000, 4000}));
  ASSERT_EQ(image.ResizeToFit({100, 75}), kOk);
  const auto grey = [&image](int x, int y) { return Color::At(image.GetImage().Pixel(x, y)).green; };
  // The picture lies at 12 to 87 across.
  EXPECT_LT(grey(20, 10), 16);
  EXPECT_GT(grey(70, 10), 239);
  EXPECT_GT(grey(20, 60), 239);
  EXPECT_GT(grey(70, 60), 150);
  EXPECT_LT(grey(70, 60), 239);
  EXPECT_EQ(grey(5, 40), 255);
}

// A two-level PNG of 4000 x 4000 takes 2 MB whole at 1 bit, and 16 MB at the 8 bits at which its rows come.
TEST(LoadReduced, GivesATwoLevelPngItsThumbnailAtWhatItsDataCanFill) {
  const ScratchFolder folder;
  const Bytes file = ReadBytes(WriteWithMagick(folder, TestPicture({4000, 4000}, 32), "a.png", "-monochrome"));
  const LowerLimit limit(4 << 20);
  ExpectReducedLikeWhole(file, false);
}

// A fax page of 3800 x 28 at 1000 x 1 dots per inch would take 319 MB when made square at full size.
TEST(LoadReduced, MakesPixelsSquareInTheReduction) {
  const ScratchFolder folder;
  const std::string path = WriteWithMagick(folder, TestPicture({3800, 28}), "a.tif",
                                           "-units PixelsPerInch -density 1000x1 -type TrueColor -compress LZW");
  CISImageEx image;
  ASSERT_EQ(image.LoadReduced(ReadBytes(path), {100, 75}), kOk);
  EXPECT_EQ(image.FullSize(), (Size{3800, 28000}));
  EXPECT_EQ(image.GetImage().GetSize(), (Size{10, 75}));
  EXPECT_TRUE(ShowsTestPicture(image.GetImage(), 2));
}

}  // namespace
