// A reader makes no picture that the data of its file cannot fill, and refuses none that other readers show.
#include "imagekit/budget.h"
#include "imagekit/formats.h"
#include "imagekit/jpeg.h"
#include "imagekit/resize.h"
#include "tests/support/pictures/pictures.h"
#include "tests/support/pictures/unfilled.h"

using namespace imagekit;

namespace {

struct Unfilled {
  const char* name;
  Bytes file;
  Status (*read)(ByteSource&);
};

// As a load reads, with its budget.
Status Full(ByteSource& source, Image (*read)(ByteSource&)) {
  return Attempt([&] {
    const LoadBudget budget(LargestBlock());
    read(source);
  });
}

std::vector<Unfilled> UnfilledFiles() {
  const auto tiff = [](ByteSource& source) { return Full(source, [](ByteSource& s) { return ReadTIFF(s); }); };
  const auto jpeg = [](ByteSource& source) { return Full(source, [](ByteSource& s) { return ReadJPEG(s); }); };
  const auto reduced = [](ByteSource& source) {
    return Attempt([&] {
      const LoadBudget budget(ReducedLoadLimit());
      ReadJPEG(source, Size{100, 75});
    });
  };
  return {
      {"runs", RunsThatStopShort(), [](ByteSource& source) { return Full(source, ReadBMP); }},
      {"pcx", PcxRunsOfHalfTheirReach({9000, 9000}), [](ByteSource& source) { return Full(source, ReadPCX); }},
      {"jpeg", JpegEndingAtItsMark({10000, 10000}), jpeg},
      {"reduced jpeg", JpegEndingAtItsMark({65500, 65500}), reduced},
      {"tiff", TiffWithAShortStrip({9000, 9000}), tiff},
      {"shared strips", TiffStripsSharingOneStream({4000, 4000}), tiff},
      {"png", PngPaddedPastItsData({17000, 17000}), [](ByteSource& source) { return Full(source, ReadPNG); }},
      {"progressive", ProgressiveCutInItsFirstScan({10000, 10000}), jpeg},
      {"progressive starting with an AC band", ProgressiveStartingWithAnAcBand({10000, 10000}), reduced},
      {"arithmetic", FlatArithmetic({65500, 65500}, false), reduced},
      {"progressive arithmetic", FlatArithmetic({10000, 10000}, true), jpeg},
      {"reduced progressive arithmetic", FlatArithmetic({10000, 10000}, true), reduced},
  };
}

TEST(Backing, APictureThatTheDataCannotFillIsRefusedBeforeItIsMade) {
  for (const auto& [name, file, read] : UnfilledFiles()) {
    MemorySource source(file);
    EXPECT_EQ(read(source), kCannotRead) << name;
    const LowerLimit limit(64 << 20);
    EXPECT_EQ(read(source), kCannotRead) << name << " was made before it was refused";
  }
  EXPECT_LT(RunsThatStopShort().size() + TiffWithAShortStrip({9000, 9000}).size(), 256u);
}

// Bytes that several strips share count once, but a stream that can hold all the rows that point at it serves them.
TEST(Backing, StripsThatShareTheirBytesAreReadWhileTheBytesCanHoldThem) {
  Bytes row(64, kOpaque);
  std::fill_n(row.begin(), 8, 0);
  const Bytes file = TiffRowsSharingOneStream(row, 100);
  const ScratchFolder folder;
  folder.Write("shared.tif", file);
  MemorySource source(file);
  Image image;
  ASSERT_EQ(Attempt([&] { image = ReadTIFF(source); }), kOk);
  EXPECT_TRUE(LooksLike(image, ReadWithMagick(folder, "shared.tif")));
  EXPECT_EQ(Color::At(image.Pixel(0, 99)), kBlack);
  EXPECT_EQ(Color::At(image.Pixel(8, 99)), kWhite);
}

// libjpeg keeps every coefficient of a progressive strip until its last scan, 2 MiB here, which its own memory does
// not show: the load is charged for them.
TEST(Backing, AProgressiveJpegStripIsChargedForTheCoefficientsThatLibjpegKeeps) {
  constexpr Size kSize{1024, 1024};
  const ScratchFolder folder;
  const auto peak = [&](const char* options) {
    const Bytes jpeg = ReadBytes(WriteWithMagick(folder, TestPicture(kSize), "a.jpg", options));
    const Bytes file = TiffOfJpegStrip(kSize, jpeg);
    MemorySource source(file);
    Image image;
    uint64_t held = 0;
    {
      const LoadBudget budget(LargestBlock());
      EXPECT_EQ(Attempt([&] { image = ReadTIFF(source); }), kOk);
      held = budget.Peak();
    }
    EXPECT_TRUE(LooksLike(image, ReadWithMagick(folder, "a.jpg"), 2));
    return held;
  };
  const uint64_t baseline = peak("-colorspace Gray"), progressive = peak("-colorspace Gray -interlace Plane");
  EXPECT_GE(progressive, baseline + 128 * 128 * 128);
}

// Each is packed as densely as its coding allows: flat, in one strip or band where the format has them.
TEST(Backing, TheDensestLawfulFilesAreReadAsImageMagickReadsThem) {
  const ScratchFolder folder;
  const std::string page = "-size 1240x1754 xc:white -monochrome ", square = "-size 1200x1200 xc:black ";
  const std::string oneStrip = "-define tiff:rows-per-strip=4000 ";
  struct Case {
    std::string name, options;
    Image (*read)(ByteSource&);
  };
  Image (*const tiff)(ByteSource&) = [](ByteSource& source) { return ReadTIFF(source); };
  Image (*const jpeg)(ByteSource&) = [](ByteSource& source) { return ReadJPEG(source); };
  const Case cases[] = {
      {"BMP3:runs.bmp", square + "-type Palette -compress RLE", ReadBMP},
      {"flat.jpg", "-size 1200x1200 xc:gray50 -define jpeg:optimize-coding=true", jpeg},
      {"flat-progressive.jpg", "-size 1200x1200 xc:gray50 -interlace Plane -define jpeg:optimize-coding=true", jpeg},
      {"zip.tif", square + oneStrip + "-type TrueColor -compress Zip -quality 90", tiff},
      {"lzw.tif", square + oneStrip + "-compress LZW", tiff},
      {"packbits.tif", square + oneStrip + "-compress RLE", tiff},
      {"fax.tif", page + oneStrip + "-compress Group4", tiff},
      {"runs.tif", page + oneStrip + "-compress Fax", tiff},
      {"jpeg.tif", "-size 1200x1200 xc:gray50 " + oneStrip + "-compress JPEG", tiff},
      {"mono.png", page + "-define png:compression-level=9 -define png:bit-depth=1", ReadPNG},
      {"black.png",
       square + "-define png:color-type=2 -define png:compression-level=9 -define png:compression-filter=0", ReadPNG},
  };
  for (const Case& each : cases) {
    const auto& [name, options, read] = each;
    const std::string path = folder.Run("convert " + options + " " + name + " && echo -n " + name);
    const std::string file = path.substr(path.find(':') + 1);
    const Bytes bytes = ReadBytes(folder / file);
    MemorySource source(bytes);
    Image image;
    ASSERT_EQ(Attempt([&] { image = each.read(source); }), kOk) << name << ", " << bytes.size() << " bytes";
    EXPECT_TRUE(LooksLike(image, ReadWithMagick(folder, file), 1)) << name;
  }
}

// The end of a run-coded BMP's picture leaves the rest at index 0 wherever it comes, as ffmpeg shows it: right after
// the bottom row, with or without that row's end, and before any pixel. ImageMagick writes a row's end after each row.
TEST(Backing, ARunCodedBmpMayEndItsPictureAnywhere) {
  const ScratchFolder folder;
  const Bytes written = ReadBytes(
      WriteWithMagick(folder, TestPicture({300, 200}), "BMP3:a.bmp", "-type Palette -colors 4 -compress RLE"));
  const size_t rows = ByteReader(ByteSpan(written).subspan(10)).Little<uint32_t>();
  ByteReader runs(ByteSpan(written).subspan(rows));
  for (uint8_t count = 1, code = 0; count != 0 || code != 0;) {
    count = runs.Byte(), code = runs.Byte();
    if (count == 0 && code > 2) runs.Skip((code + 1) / 2 * 2);
  }
  ASSERT_TRUE(runs.Ok());
  const size_t bottomRowEnd = rows + runs.Position() - 2;
  const auto ending = [&](size_t at) {
    Bytes file(written.begin(), written.begin() + static_cast<ptrdiff_t>(at));
    file.insert(file.end(), {0, 1});
    return file;
  };
  const std::pair<const char*, Bytes> files[] = {
      {"as written", written},
      {"after the bottom row", ending(bottomRowEnd)},
      {"after the bottom row's end", ending(bottomRowEnd + 2)},
      {"at once", ending(rows)},
  };
  for (const auto& [name, file] : files) {
    SCOPED_TRACE(name);
    folder.Write("b.bmp", file);
    const std::string shown = folder.Run("ffmpeg -v error -i b.bmp -f rawvideo -pix_fmt rgba -");
    MemorySource source(file);
    Image image;
    ASSERT_EQ(Attempt([&] { image = ReadBMP(source); }), kOk);
    EXPECT_TRUE(LooksLike(image, Image(Bytes(AsBytes(shown).begin(), AsBytes(shown).end()), {300, 200}, 32)));
    // The rows that the runs leave blank cost the reduction only their weights.
    ReducingRows reduced({30, 20});
    DecodeBMP(source, reduced);
    EXPECT_TRUE(LooksLike(std::move(reduced).Take(), ResizeBilinear(image, {30, 20}), 1));
  }
}

}  // namespace
