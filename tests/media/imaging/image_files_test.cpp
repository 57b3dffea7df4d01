/*
 * Saves and loads pictures through real files in a scratch folder, and lets ImageMagick judge what
 * was written, so that a mistake shared by our reader and writer cannot hide. The other tests
 * cover metafiles, the resolution carried from load to save, how a format is chosen, and which
 * status each failure gives. The last two read pixels by path without going through CISImageEx.
 */
#include "imagekit/palette.h"
#include "media/imaging/image_ex.h"
#include "media/imaging/orrelan_files.h"
#include "standins/samples/machine/machine_files.h"
#include "tests/support/pictures/pictures.h"

using namespace imagekit;

namespace {

class ImageFiles : public testing::Test {
 protected:
  Image SavedAndSeen(int format, const std::string& name) {
    // These are EXPECTs because an ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(m_image.SaveFile(m_folder / name, ImageFormat{format}), kOk) << format;
    EXPECT_EQ(DetectFormat(m_folder / name), ImageFormat{format});
    return ReadWithMagick(m_folder, name);
  }

  const ScratchFolder m_folder;
  const Image m_picture = TestPicture({131, 50});
  CISImageEx m_image{TestPicture({131, 50}, 32)};
};

TEST_F(ImageFiles, ImageMagickReadsWhatWeSave) {
  for (const auto& [format, name] :
       {std::pair{2, "a.bmp"}, {4, "a.pcx"}, {6, "a.png"}, {8, "a.tif"}, {10, "a.tga"}, {14, "a.psd"}}) {
    EXPECT_TRUE(LooksLike(SavedAndSeen(format, name), ToRGBA(m_picture))) << name;
    // In this list each palette format is numbered one above its full-colour form, so 2 and 3 are
    // both BMP.
    EXPECT_TRUE(LooksLike(SavedAndSeen(format + 1, name), m_picture)) << name << " with a palette";
  }
  for (const auto& [format, name] : {std::pair{16, "a.wbmp"}, {17, "a.tif"}, {18, "a.png"}, {19, "a.bmp"}})
    EXPECT_TRUE(LooksLike(SavedAndSeen(format, name), MarkDarkPixels(m_picture, 128))) << name;
  // JPEG is lossy, so this checks the picture's general look and not its pixels.
  EXPECT_TRUE(ShowsTestPicture(SavedAndSeen(0, "a.jpg")));
}

TEST_F(ImageFiles, AGreyJpegHoldsLuminanceNotIndices) {
  // After quantizing, the stored bytes are palette indices. A JPEG has no palette, so each index
  // must be looked up and turned into its grey level before it is written.
  m_image = CISImageEx(QuantizeToPalette(m_picture));
  EXPECT_NEAR(*SavedAndSeen(1, "a.jpg").Pixel(120, 45), 209, 2);
}

TEST_F(ImageFiles, MetafilesGoThroughGdi) {
  for (const char* name : {"a.wmf", "a.emf"}) {
    ASSERT_EQ(m_image.SaveFile(m_folder / name), kOk) << name;
    const Bytes file = ReadBytes(m_folder / name);
    CISImageEx loaded;
    // The name has no extension, so the format can only come from the content.
    ASSERT_EQ(loaded.LoadFile(m_folder.Write("unnamed", file)), kOk) << name;
    EXPECT_EQ(loaded.GetFormat(), FormatFromExtension(name));
    EXPECT_EQ(loaded.FullSize(), m_picture.GetSize());
    EXPECT_TRUE(ShowsTestPicture(loaded.GetImage(), 0)) << name;
    // Metafiles load from a path only; the same bytes in memory are refused.
    EXPECT_EQ(loaded.LoadMemory(file), kBadArgument);
    EXPECT_EQ(loaded.LoadFile(m_folder.Write("cut", ByteSpan(file).first(file.size() / 2))), kCannotRead);
  }
}

// Drawn by two programs of others, and kept as the metafile fuzzer's first inputs.
TEST_F(ImageFiles, MetafilesOfOtherProgramsPlay) {
  const std::string names = m_folder.Run("cp '" METAFILE_SAMPLES "'/*.?mf . && ls *.?mf");
  // Each name in the listing ends with a newline, and the loop stops when no further newline is
  // found.
  for (size_t start = 0, end; (end = names.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string name = names.substr(start, end - start);
    CISImageEx image;
    ASSERT_EQ(image.LoadFile(m_folder / name), kOk) << name;
    EXPECT_EQ(image.GetFormat(), FormatFromExtension(name));
    const std::span<const uint8_t> pixels = image.GetImage().Pixels();
    // A metafile that drew nothing would leave every byte at 255.
    EXPECT_FALSE(std::ranges::all_of(pixels, [](uint8_t level) { return level == 255; })) << name << " is blank";
  }
  // One of them that deletes an object far outside its table, which the system would look up unchecked.
  m_folder.Run("cp '" METAFILE_SAMPLES "/handle-outside-table' .");
  EXPECT_EQ(CISImageEx().LoadFile(m_folder / "handle-outside-table", ImageFormat::kEmf), kCannotRead);
}

TEST_F(ImageFiles, TheResolutionTravelsFromLoadToSave) {
  // A picture that was not loaded from a file has no resolution of its own and is saved with 300 x
  // 300 and no unit.
  ASSERT_EQ(m_image.SaveFile(m_folder / "new.jpg"), kOk);
  ASSERT_EQ(m_image.LoadFile(m_folder / "new.jpg"), kOk);
  EXPECT_EQ(m_image.Resolution(), (ImageResolution{300, 300, ResolutionUnit::kNone}));

  // 127 per inch is exactly 50 per centimetre, or 5000 per metre. PNG and BMP store whole numbers
  // per metre, so this value survives without rounding.
  ASSERT_EQ(m_image.LoadFile(WriteWithMagick(m_folder, m_picture, "a.jpg", "-units PixelsPerInch -density 127")), kOk);
  for (const char* name : {"b.jpg", "b.tif", "b.png", "b.bmp"}) ASSERT_EQ(m_image.SaveFile(m_folder / name), kOk);
  EXPECT_EQ(m_folder.Run("identify -format '%x %U,' b.jpg b.tif b.png b.bmp"),
            "127 PixelsPerInch,127 PixelsPerInch,50 PixelsPerCentimeter,50 PixelsPerCentimeter,");
  ASSERT_EQ(m_image.LoadFile(m_folder / "b.png"), kOk);
  EXPECT_EQ(m_image.Resolution(), (ImageResolution{50, 50, ResolutionUnit::kCentimetre}));
}

TEST_F(ImageFiles, TheContentCountsBeforeTheName) {
  ASSERT_EQ(m_image.SaveFile(m_folder / "page.bmp", ImageFormat::kJpeg), kOk);
  EXPECT_EQ(DetectFormat(m_folder / "page.bmp"), ImageFormat::kJpeg);
  // The content says nothing here, so the extension decides, whatever its case. Loading then fails
  // as a broken JPEG, while the same words without an extension have no format at all and give
  // kBadArgument.
  EXPECT_EQ(DetectFormat(m_folder.Write("words.JPEG", "words")), ImageFormat::kJpeg);
  EXPECT_EQ(m_image.LoadFile(m_folder / "words.JPEG"), kCannotRead);
  EXPECT_EQ(m_image.LoadFile(m_folder.Write("words", "words")), kBadArgument);
  EXPECT_EQ(m_image.LoadFile(""), kCannotOpen);
  EXPECT_EQ(m_image.LoadFile(m_folder / "missing.bmp", ImageFormat::kBmp), kCannotOpen);
}

TEST_F(ImageFiles, ASaveThatCannotBeDoneTouchesNothing) {
  const std::string path = m_folder.Write("kept.txt", "kept");
  // No format follows from .txt, kPhotoCd is not one that can be saved, and an empty image has
  // nothing to write. Each is refused before the file is opened for writing, or its old content
  // would be gone.
  EXPECT_EQ(m_image.SaveFile(path), kBadArgument);
  EXPECT_EQ(m_image.SaveFile(path, ImageFormat::kPhotoCd), kBadArgument);
  EXPECT_EQ(CISImageEx().SaveFile(path, ImageFormat::kBmp), kBadArgument);
  EXPECT_EQ(AsText(ReadBytes(path)), "kept");
  EXPECT_EQ(m_image.SaveFile(m_folder / "missing/a.bmp"), kCannotWrite);
}

TEST_F(ImageFiles, PixelsComeAt24BitsFromAnyDepth) {
  for (const Bytes& file : {WriteBMP(m_picture), WriteTGA(m_image.GetImage())}) {
    Image pixels = LoadImagePixels(m_folder.Write("frame", file), true).value();
    // The pixels come with red and blue the other way round from m_picture, so they are swapped
    // before the comparison.
    SwapRedBlue24(pixels.Pixels());
    EXPECT_TRUE(pixels == m_picture);
  }
  EXPECT_FALSE(LoadImagePixels(m_folder / "missing.tga", true));
}

TEST_F(ImageFiles, MachinePicturesAreReadByPath) {
  for (const uint32_t type : {714, 716, 717}) {
    const std::string path =
        m_folder.Write(".0001", Build(machine_files::Picture{type, 2, 1, Hex("0102030405060708")}));
    COrrelanImageFile file;
    // IsImageFile comes first, and the header is read only if it accepts the file. Width, Height
    // and ReadPixels follow the header.
    ASSERT_TRUE(file.IsImageFile(path) && file.ReadHeader(path));
    EXPECT_EQ((Size{file.Width(), file.Height()}), (Size{2, 1}));
    // The first byte of each four-byte pixel moves to its end: 01 02 03 04 becomes 02 03 04 01.
    EXPECT_EQ(file.ReadPixels(path), Hex("0203040106070805"));
  }
  EXPECT_FALSE(COrrelanImageFile::IsImageFile(m_folder.Write(".0002", Build(machine_files::Message{}))));
  EXPECT_FALSE(GetOrrelanFileType(m_folder / "missing"));
}

}  // namespace
