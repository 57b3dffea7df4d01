// jpegtran recodes a file without touching its coefficients, so a progressive copy must reduce to what the library
// makes of the baseline original at an eighth.
#include "imagekit/progressive_jpeg.h"

#include "imagekit/jpeg.h"
#include "tests/support/pictures/pictures.h"

using namespace imagekit;

namespace {

constexpr Size kBox{40, 30};

// Every block has its own DC, and the sides are no multiple of a block. The colours change smoothly, and the sharp
// detail lies in the luminance alone, where no sampling hides it.
Image Gradient(Size size) {
  Image image(size, 24);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const auto level = [&](int along, int side) { return 40 + along * 160 / side + (x * y / 7) % 48; };
      Color{static_cast<uint8_t>(level(x, size.width)), static_cast<uint8_t>(level(y, size.height)),
            static_cast<uint8_t>(level(size.width - x, size.width))}
          .Put(image.Pixel(x, y));
    }
  }
  return image;
}

Image Read(const Bytes& file) {
  MemorySource source(file);
  return ReadJPEG(source, kBox);
}

// The frame as the library would read it from the progressive header.
JpegFrame FrameOf(const Bytes& file) {
  ByteReader in(ByteSpan(file).subspan(AsText(file).find("\xFF\xC2") + 5));
  JpegFrame frame;
  frame.size.height = in.Big<uint16_t>();
  frame.size.width = in.Big<uint16_t>();
  for (int count = in.Byte(); count-- > 0;) {
    const int id = in.Byte(), factors = in.Byte(), table = in.Byte();
    frame.components.push_back({id, factors >> 4, factors & 15, table});
  }
  Size largest;
  for (const JpegComponent& c : frame.components)
    largest = {std::max(largest.width, c.across), std::max(largest.height, c.down)};
  for (JpegComponent& c : frame.components) {
    c.blocksAcross = ((frame.size.width * c.across + largest.width - 1) / largest.width + 7) / 8;
    c.blocksDown = ((frame.size.height * c.down + largest.height - 1) / largest.height + 7) / 8;
  }
  // An Adobe marker's last byte tells the inks' transform: 2 for YCCK.
  const size_t adobe = AsText(file).find("Adobe");
  frame.ycck = adobe != std::string_view::npos && file[adobe + 11] == 2;
  return frame;
}

struct Progression {
  const char* name;
  const char* magick;    // how the baseline file is written
  const char* jpegtran;  // how it is made progressive
  int tolerance;         // 0 where no chroma is subsampled
};

// Separate DC scans in two steps of approximation, and the refinement interleaved.
constexpr char kScans[] = "0: 0 0 0 1; 1: 0 0 0 1; 2: 0 0 0 1; 0: 1 63 0 0; 1: 1 63 0 0; 2: 1 63 0 0; 0 1 2: 0 0 1 0;";

}  // namespace

TEST(ProgressiveJpeg, ReducesToWhatTheLibraryMakesOfTheBaselineFile) {
  const Progression cases[] = {
      {"grey", "-colorspace Gray", "-progressive", 0},
      {"4:4:4, scans of one component, restarts", "-sampling-factor 1x1", "-scans scans.txt -restart 3B", 0},
      {"4:2:0", "-sampling-factor 2x2", "-progressive", 6},
      {"4:2:2, restarts every row", "-sampling-factor 2x1", "-progressive -restart 1", 6},
      {"4:2:0, scans of one component", "-sampling-factor 2x2", "-scans scans.txt -restart 7B", 6},
      {"inks", "-colorspace CMYK", "-progressive", 0},
      {"inks as YCCK", "-colorspace CMYK -define jpeg:colorspace=11 -sampling-factor 1x1", "-progressive", 0},
  };
  const ScratchFolder folder;
  folder.Write("scans.txt", kScans);
  const Image picture = Gradient({517, 389});
  for (const Progression& progression : cases) {
    SCOPED_TRACE(progression.name);
    const Bytes baseline = ReadBytes(WriteWithMagick(folder, picture, "a.jpg", progression.magick));
    folder.Run(std::string("jpegtran ") + progression.jpegtran + " -outfile b.jpg a.jpg");
    const Bytes progressive = ReadBytes(folder / "b.jpg");
    MemorySource source(progressive);
    const Image expected = Read(baseline), actual = ReadProgressiveJPEGEighth(source, FrameOf(progressive));
    ASSERT_EQ(actual.GetSize(), (Size{65, 49}));
    EXPECT_EQ(actual.Depth(), expected.Depth());
    EXPECT_TRUE(LooksLike(actual, expected, progression.tolerance));
    EXPECT_EQ(Read(progressive), actual);
  }
}

// As the library does, the end of the file ends the picture, unless DC coefficients were still due.
TEST(ProgressiveJpeg, AFileThatEndsOutsideTheDcScansShowsWhatItHolds) {
  const ScratchFolder folder;
  WriteWithMagick(folder, Gradient({517, 389}), "a.jpg", "-sampling-factor 2x2");
  folder.Run("jpegtran -progressive -outfile b.jpg a.jpg");
  const Bytes whole = ReadBytes(folder / "b.jpg");
  const Image full = Read(whole);
  const size_t first = AsText(whole).find("\xFF\xDA"), second = AsText(whole).find("\xFF\xDA", first + 2);
  ASSERT_NE(second, std::string_view::npos);

  EXPECT_EQ(Read(Bytes(whole.begin(), whole.end() - 2)), full);
  // The first scan holds every DC coefficient but its last bit; the second is an AC band.
  for (const size_t end : {second, second + 40})
    EXPECT_TRUE(LooksLike(Read(Bytes(whole.begin(), whole.begin() + end)), full, 12)) << end;
  MemorySource cut(ByteSpan(whole).first((first + second) / 2 + 10));
  EXPECT_EQ(Attempt([&] { ReadJPEG(cut, kBox); }), kCannotRead);
}

// The library passes over a comment whose length is too short to count itself; the DC reader does not.
TEST(ProgressiveJpeg, WhatTheDcReaderRefusesGoesToTheLibrary) {
  const ScratchFolder folder;
  WriteWithMagick(folder, Gradient({517, 389}), "a.jpg", "-sampling-factor 2x2");
  folder.Run("jpegtran -progressive -outfile b.jpg a.jpg");
  Bytes file = ReadBytes(folder / "b.jpg");
  const Image intact = Read(file);
  file.insert(file.begin() + AsText(file).find("\xFF\xDA"), {0xFF, 0xFE, 0x00, 0x01});
  MemorySource source(file);
  EXPECT_EQ(Attempt([&] { ReadProgressiveJPEGEighth(source, FrameOf(file)); }), kCannotRead);
  EXPECT_TRUE(LooksLike(Read(file), intact, 6));
}

TEST(ProgressiveJpeg, AMarkerInsideTheDataLeavesTheRestOfTheIntervalGrey) {
  const ScratchFolder folder;
  WriteWithMagick(folder, Gradient({517, 389}), "a.jpg", "-colorspace Gray");
  folder.Run("jpegtran -progressive -outfile b.jpg a.jpg");
  Bytes file = ReadBytes(folder / "b.jpg");
  const Image intact = Read(file);
  const size_t scan = AsText(file).find("\xFF\xDA");
  // Two bytes into the first scan's data, a comment marker's code.
  const size_t data = scan + 2 + (file[scan + 2] << 8 | file[scan + 3]);
  file.insert(file.begin() + data + 2, {0xFF, 0xFE, 0x00, 0x02});
  const Image image = Read(file);
  EXPECT_EQ(image.GetSize(), (Size{65, 49}));
  EXPECT_EQ(image.Row(0)[0], intact.Row(0)[0]);
  // The DC refinement scan may add its last bit.
  EXPECT_NEAR(image.Row(48)[64], 128, 1);
  EXPECT_GT(std::abs(intact.Row(48)[64] - 128), 10);
}

// The first scan keeps the DC coefficients of the luminance alone, so the chroma's AC bands come before any DC scan
// of theirs, which the standard forbids.
TEST(ProgressiveJpeg, AnAcBandBeforeItsComponentsDcScanIsRefused) {
  const ScratchFolder folder;
  WriteWithMagick(folder, Gradient({517, 389}), "a.jpg", "-sampling-factor 2x2 -interlace Plane");
  Bytes file = ReadBytes(folder / "a.jpg");
  const size_t scan = AsText(file).find("\xFF\xDA");
  ASSERT_EQ(file[scan + 4], 3);
  file[scan + 3] -= 4;
  file[scan + 4] = 1;
  file.erase(file.begin() + scan + 7, file.begin() + scan + 11);

  MemorySource source(file);
  EXPECT_EQ(Attempt([&] { ReadProgressiveJPEGEighth(source, FrameOf(file)); }), kCannotRead);
  EXPECT_EQ(Attempt([&] { ReadJPEG(source, kBox); }), kCannotRead);
  EXPECT_EQ(Attempt([&] { ReadJPEG(source); }), kCannotRead);
}
