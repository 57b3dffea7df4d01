// The pane as the operator meets it, through the built module.
#include <deque>

#include "framework/file.h"
#include "framework/text.h"
#include "imagekit/jpeg.h"
#include "media/tags/file_tags.h"
#include "standins/samples/machine/machine_files.h"
#include "tests/browser/thumbnails/pane_support.h"
#include "tests/support/memory.h"
#include "tests/support/pictures/fax_page.h"
#include "tests/support/pictures/unfilled.h"
#include "tests/support/waiting.h"

using namespace testing;

namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// The 32-bit build runs emulated, where the visit below takes some twenty times as long, so there the bound only
// catches a hang.
constexpr bool kEmulated = sizeof(void*) == 4;
constexpr std::chrono::seconds kSettling(kEmulated ? 120 : 10), kResting(kEmulated ? 10 : 2);

// A run-coded BMP that draws its bottom row, red and then blue, and ends its picture there without a row's end, which
// leaves the rest green: lawful, as ffmpeg shows it.
Bytes RunsEndingAfterTheBottomRow(imagekit::Size size) {
  // The pixels start behind the file header, the info header and a palette of three colours, at
  // byte 66.
  constexpr int kRunsOffset = 14 + 40 + 3 * 4;
  ByteWriter runs;
  // Palette colours 1 and 2 are red and blue. A run holds at most 255 pixels, so half of a 20000
  // wide row takes 39 full runs and one of 55.
  for (const uint8_t color : {1, 2})
    for (int left = size.width / 2; left > 0; left -= 255)
      runs.Byte(static_cast<uint8_t>(std::min(left, 255))).Byte(color);
  // A zero and a one end the whole picture. A row's end would be two zeros. Pixels never drawn
  // keep colour 0, which is green.
  runs.Byte(0).Byte(1);
  ByteWriter out;
  out.Append(AsBytes("BM")).Little<uint32_t>(kRunsOffset + runs.Size()).Zeros(4).Little<uint32_t>(kRunsOffset);
  out.Little<uint32_t>(40).Little<int32_t>(size.width).Little<int32_t>(size.height).Little<uint16_t>(1);
  // 8 bits a pixel, compression 1 for 8-bit runs, the size of the runs, and 3 palette colours in
  // use.
  out.Little<uint16_t>(8).Little<uint32_t>(1).Little<uint32_t>(runs.Size()).Zeros(8).Little<uint32_t>(3).Zeros(4);
  // Written from the low byte up, 0xRRGGBB becomes blue, green, red and a zero, the order a BMP
  // palette has.
  for (const uint32_t color : {kGreen, kRed, kBlue}) out.Little<uint32_t>(color);
  out.Append(runs.View());
  return out.Take();
}

// This process's processor time, in seconds.
double ProcessorSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto seconds = [](FILETIME time) {
    // A FILETIME counts steps of 100 nanoseconds, ten million to the second.
    return static_cast<double>(uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime) / 1e7;
  };
  // Summed over all threads, so this can grow faster than the clock.
  return seconds(kernel) + seconds(user);
}

// Until the process has used less than a quarter of one processor over half a second.
bool ComesToRest(std::chrono::seconds limit) {
  using Clock = std::chrono::steady_clock;
  // A sliding window of moments, each with the processor time used up to then. The oldest goes as
  // soon as the one behind it also lies half a second back. With samples 650, 520 and 300 ms old
  // the first is dropped, and the 520 ms one is what the newest is measured against.
  std::deque<std::pair<Clock::time_point, double>> samples;
  return WaitUntil(
      [&] {
        samples.emplace_back(Clock::now(), ProcessorSeconds());
        constexpr auto kWindow = std::chrono::milliseconds(500);
        while (samples.size() > 2 && samples.back().first - samples[1].first >= kWindow) samples.pop_front();
        const auto [since, used] = samples.front();
        const std::chrono::duration<double> span = samples.back().first - since;
        // Until the samples span half a second there is no verdict. Over exactly 0.5 s the process
        // may use less than 0.125 s.
        return span >= kWindow && samples.back().second - used < span.count() / 4;
      },
      limit);
}

class ThumbnailPane : public ModuleTest {
 protected:
  // Looks up both the row and the picture at each try, as either may change while files are still
  // being read.
  void AwaitTestPicture(const std::string& name) {
    const ui::ListView pane = Pane();
    ui::Await(name, [&] { return bool{ShowsTestPicture(ToImage(PictureOf(pane, pane.IndexOf(name))), 24)}; });
  }
  void AwaitMakeButton(const std::string& name) {
    ui::Await(name, [&] { return ImageIndexOf(Pane(), Pane().IndexOf(name)) == kNoThumbnailImage; });
  }
  // Turns a point of the 100 x 75 picture into one on the screen. The control gives the item's
  // middle, which is 50, 37 in the picture, so 0, 0 is the top left corner.
  POINT PointIn(const std::string& name, int x, int y) {
    const POINT middle = Pane().PointOf(name);
    return {middle.x - 50 + x, middle.y - 37 + y};
  }
  uint32_t ScreenColor(POINT point) {
    return host.Run([&] { return standin::Capture(nullptr); }).At(point.x, point.y) & 0xFFFFFF;
  }

  // Enough work to keep the worker busy. Neighbours differ in colour.
  static uint32_t ColorOf(int number) { return std::array{kRed, kGreen, kBlue}[number % 3]; }
  static std::string NameOf(int number) { return Format("%03d.jpg", number); }
  // Encodes one JPEG for each of the three colours and writes it under every third number, so 300
  // files cost three encodings. A picture that lands one or two rows off then shows the wrong
  // colour.
  void WriteMany(int count) {
    for (int first = 0; first < 3; ++first) {
      const Bytes jpeg = PlainJpeg(ColorOf(first), {800, 600});
      for (int number = first; number < count; number += 3) folder.Write(NameOf(number), jpeg);
    }
  }
  // Checks that each row has the picture of the file it names: "001.jpg" must be green. The names
  // are read once at the start, so the order must have settled before the call.
  void ExpectOwnPictures(const ui::ListView& pane) {
    for (int row = 0; const std::string& name : pane.Names()) {
      ui::Await(name, [&] { return ImageIndexOf(pane, row) >= kFirstOwnImage; });
      // The row moves on here, after the wait above has used it.
      EXPECT_TRUE(IsNear(PictureOf(pane, row++).At(50, 37), ColorOf(LeadingInteger(name)))) << name;
    }
  }
};

TEST_F(ThumbnailPane, ShowsEveryKindOfFile) {
  WriteWithMagick(folder, TestPicture({100, 75}), "exact.bmp");
  for (const char* name : {"large.jpg", "large.tga", "large.tif"})
    WriteWithMagick(folder, TestPicture({640, 480}), name, "-orient TopLeft");
  folder.Run("ffmpeg -v error -i large.tif -c:v mjpeg clip.avi");
  // Cut short by its end mark, as interrupted copies are.
  const Bytes progressive =
      ReadBytes(WriteWithMagick(folder, TestPicture({1600, 1200}), "cut.jpg", "-interlace Plane"));
  // The last two bytes of a JPEG file are its end mark.
  folder.Write("cut.jpg", ByteSpan(progressive).first(progressive.size() - 2));
  WriteWithMagick(folder, TestPicture({640, 480}, 32), "alpha.tif", "-define tiff:alpha=associated -orient TopLeft");
  // The first picture in the tag is broken, so the pane has to go on to the second to show the
  // test picture.
  AppendFileTag(WriteMessage("tagged.tms"), kThumbnailsTag,
                BuildThumbnailsPayload(std::array{Hex("FF D8 00"), ReadBytes(folder / "large.jpg")}));
  WriteMessage("untagged.tms");
  folder.Write(".0001", Build(machine_files::Thumbnail{"Grey", "", 8, 6, Bytes(48, 0)}));
  // The damaged clip and picture must still be listed. The text file must not, nor may the folder
  // whose name ends in .jpg or the file inside it.
  for (const char* name : {"bad.avi", "bad.jpg", "notes.txt", "Sub.jpg\\inner.jpg"}) folder.Write(name, "damaged");

  OpenBrowser();
  Pane().WaitForNames({".0001", "alpha.tif", "bad.avi", "bad.jpg", "clip.avi", "cut.jpg", "exact.bmp", "large.jpg",
                       "large.tga", "large.tif", "tagged.tms", "untagged.tms"});
  for (const char* name :
       {"alpha.tif", "clip.avi", "cut.jpg", "exact.bmp", "large.jpg", "large.tga", "large.tif", "tagged.tms"})
    AwaitTestPicture(name);
  // The machine's thumbnail is all zeros, which show as white.
  AwaitColor(Pane(), ".0001", 0xFFFFFF);
  AwaitMakeButton("untagged.tms");
  // The rows of bad.avi and bad.jpg in the order awaited above.
  for (const int row : {2, 3}) EXPECT_EQ(ImageIndexOf(Pane(), row), kLoadingImage);
  ui::Screenshot("thumbnail_pane", Browser());
}

// One folder of every kind of file that declares a picture of 300 MB and more in a few bytes, or that costs as much in
// its coding's own memory or time, beside lawful pictures that would cost well over 100 MiB whole (the page of 3800 x
// 28 at 1000 x 1 dots per inch 319 MB made square at full size, the two-level page 1 GB at 32 bits) and BMP files
// whose runs end on their bottom row, one small enough to show that row. Every lawful picture shows soon, upright in
// its colours, the host's memory rises little over the visit, and then its processor rests. The worker goes in the
// pane's order, so the arithmetic picture of 65500 x 65500, which comes last, is seen to end soon too. The four whose
// data cannot fill them are refused unread, the others at their bounds, and all keep the Loading picture.
TEST_F(ThumbnailPane, AFolderOfHeavyPicturesSettlesSoonAndCostsTheHostLittle) {
  folder.Write("Heavy\\runs.bmp", RunsThatStopShort());
  folder.Write("Heavy\\ends.jpg", JpegEndingAtItsMark({65500, 65500}));
  folder.Write("Heavy\\strip.tif", TiffWithAShortStrip({9000, 9000}));
  folder.Write("Heavy\\cut.jpg", ProgressiveCutInItsFirstScan({10000, 10000}));
  folder.Write("Heavy\\inks.jpg", FlatArithmetic({10000, 10000}, true, true));
  folder.Write("Heavy\\bands.jpg", ProgressiveStartingWithAnAcBand({10000, 11000}));
  folder.Write("Heavy\\shared.tif", TiffStripsSharingOneStream({9000, 9000}));
  folder.Write("Heavy\\zz flat.jpg", FlatArithmetic({65500, 65500}, false));
  constexpr int kLargeSide = 6000;
  for (const char* name : {"Heavy\\upright.tif", "Heavy\\upright.bmp"}) {
    // ImageMagick takes the prefix as the format to write, here the older BMP header. The TIFF
    // goes by its extension and is compressed, while the BMP is not.
    const std::string format = std::string_view(name).ends_with(".bmp") ? "BMP3:" : "";
    folder.Run(
        Format("convert -limit thread 1 -size %dx%d xc:'rgb(220,30,40)' xc:'rgb(20,180,60)' +append "
               "\\( -size %dx%d xc:'rgb(30,50,200)' xc:'rgb(240,220,70)' +append \\) -append "
               "-type TrueColor -compress %s '%s%s'",
               kLargeSide / 2, kLargeSide / 2, kLargeSide / 2, kLargeSide / 2, format.empty() ? "LZW" : "None",
               format.c_str(), LinuxPath(folder / name).c_str()));
  }
  WriteWithMagick(folder, TestPicture({3800, 28}), "Heavy/wide.tif",
                  "-units PixelsPerInch -density 1000x1 -type TrueColor -compress LZW");
  folder.Write("Heavy\\upright.tga", LargeRunCodedTarga());
  folder.Write("Heavy\\fax.tif", FaxPage(16000));
  folder.Write("Heavy\\tail.bmp", RunsEndingAfterTheBottomRow({20000, 16000}));
  folder.Write("Heavy\\bottom.bmp", RunsEndingAfterTheBottomRow({100, 75}));
  folder.Write("Heavy\\plain.jpg", PlainJpeg(kGreen, {800, 600}));
  // The browser opens on a folder without pictures, so that its own start is over before the
  // memory is measured. The heavy folder is entered inside the measurement.
  folder.Write("Empty\\nothing.txt");
  OpenBrowser(folder / "Empty");
  // The heavy folder lies beside the selected one, so exchanging the last step of the path gives
  // the way to it.
  ui::Texts heavy = Tree().SelectedPath();
  heavy.back() = "Heavy";

  const ui::ListView pane = Pane();
  const ui::Texts unfilled{"cut.jpg", "ends.jpg", "runs.bmp", "strip.tif"},
      hostile{"bands.jpg", "inks.jpg", "shared.tif", "zz flat.jpg"},
      lawful{"bottom.bmp", "fax.tif", "plain.jpg", "tail.bmp", "upright.bmp", "upright.tga", "upright.tif", "wide.tif"};
  const auto shows = [&](const std::string& name) { return ImageIndexOf(pane, pane.IndexOf(name)) >= kFirstOwnImage; };
  // The count of names comes first, so that no lawful file is looked up before the listing is
  // complete.
  const auto settled = [&] {
    return pane.Names().size() == unfilled.size() + hostile.size() + lawful.size() &&
           std::ranges::all_of(lawful, shows);
  };
  bool settledSoon = false, restsSoon = false;
  const double growth = PeakMemoryGrowth([&] {
    Tree().Select(heavy);
    settledSoon = WaitUntil(settled, kSettling);
    // Rest is worth measuring only once the pictures have come. If they have not, the wait is
    // skipped and only the first failure is reported below.
    restsSoon = settledSoon && ComesToRest(kResting);
  });
  EXPECT_TRUE(settledSoon) << "not every lawful picture came within " << kSettling.count() << " s";
  if (settledSoon) {
    EXPECT_TRUE(restsSoon) << "the host's processor is still busy " << kResting.count() << " s after";
  }
  EXPECT_LE(growth, 96) << "MiB";
  for (const std::string& name : lawful) EXPECT_TRUE(shows(name)) << name;
  ui::Texts names = unfilled;
  names.insert(names.end(), hostile.begin(), hostile.end());
  names.insert(names.end(), lawful.begin(), lawful.end());
  std::ranges::sort(names);
  // The checks from here on look items up by name, so the test stops if the listing is not exactly
  // this one.
  ASSERT_EQ(pane.Names(), names);
  for (const std::string& name : unfilled) EXPECT_EQ(ImageIndexOf(pane, pane.IndexOf(name)), kLoadingImage) << name;
  for (const std::string& name : hostile) EXPECT_EQ(ImageIndexOf(pane, pane.IndexOf(name)), kLoadingImage) << name;
  for (const char* name : {"upright.bmp", "upright.tga", "upright.tif"}) AwaitTestPicture(name);
  for (const char* name : {"plain.jpg", "tail.bmp"}) AwaitColor(pane, name, kGreen);

  // Square, the page of 3800 x 28 is a column of 10 x 75 in the middle, and so the fax page is a square there.
  const imagekit::Image wide = ToImage(PictureOf(pane, pane.IndexOf("wide.tif")));
  imagekit::Image column({10, 75}, 24);
  // The page is 3.8 by 28 inches, and at a height of 75 that is 10 pixels wide. Centred in 100 it
  // starts at 45, and 30 bytes are its 10 pixels. The pixel at 44, just beside it, must be white.
  for (int y = 0; y < 75; ++y) std::copy_n(wide.Pixel(45, y), 30, column.Pixel(0, y));
  EXPECT_TRUE(ShowsTestPicture(column, 24));
  EXPECT_EQ(imagekit::Color::At(wide.Pixel(44, 37)), imagekit::kWhite);
  // Its black quarter at the top left, and the strokes below its right half.
  const imagekit::Image fax = ToImage(PictureOf(pane, pane.IndexOf("fax.tif")));
  EXPECT_LT(fax.Pixel(20, 10)[1], 16);
  EXPECT_GT(fax.Pixel(70, 10)[1], 239);
  EXPECT_GT(fax.Pixel(20, 60)[1], 239);
  // The strokes are thinner than a thumbnail's pixel and mix with the paper, so this quarter need
  // only be darker than white, not black.
  EXPECT_LT(fax.Pixel(70, 60)[1], 239);
  const standin::Picture bottom = PictureOf(pane, pane.IndexOf("bottom.bmp"));
  // The file has the thumbnail's own size, so its single drawn row is row 74, half red and half
  // blue. The rows above it were never drawn and are green.
  for (const auto& [x, y, color] : {std::tuple{25, 74, kRed}, {75, 74, kBlue}, {50, 37, kGreen}, {25, 0, kGreen}})
    EXPECT_TRUE(IsNear(bottom.At(x, y), color)) << Format("bottom.bmp at %d, %d", x, y);
  ui::Screenshot("heavy_pictures", Browser());
}

TEST_F(ThumbnailPane, AMessageCyclesOnTheScreen) {
  AppendFileTag(WriteMessage("a.tms"), kThumbnailsTag,
                BuildThumbnailsPayload(std::array{PlainJpeg(kRed), PlainJpeg(kGreen), PlainJpeg(kBlue)}));
  OpenBrowser();
  const POINT middle = Pane().PointOf("a.tms");
  // Red is the first of the three, so waiting for green, then blue, then red follows the cycle
  // round to its start.
  for (const uint32_t color : {kGreen, kBlue, kRed})
    ui::Await("the next picture", [&] { return IsNear(ScreenColor(middle), color); });
}

TEST_F(ThumbnailPane, AClipPlaysInItsThumbnailUntilAnotherIsClickedOrTheBrowserCloses) {
  // The red part lasts 0.04 s, about one frame at 30 a second, and the blue part 5 s. The still
  // thumbnail is red, so blue on the screen means that the clip is playing.
  folder.Run(
      "ffmpeg -v error -f lavfi -i color=red:160x90:30:0.04 -f lavfi -i color=blue:160x90:30:5 "
      "-filter_complex concat -c:v rawvideo -pix_fmt bgr24 a.avi");
  folder.Write("b.jpg", PlainJpeg(kGreen));
  OpenBrowser();
  // Files are read in the pane's order, so once b.jpg shows, a.avi before it has been dealt with.
  AwaitColor(Pane(), "b.jpg", kGreen);
  // Made here by the same code as the module's, to learn where the hot spot and the video lie
  // within the thumbnail.
  const Thumbnail clip = *MakeFileThumbnails(FileKind::kClip, folder / "a.avi").thumbnail;
  const POINT hotSpot = PointIn("a.avi", clip.hotSpot.left + 1, clip.hotSpot.top + 1);
  ui::ClickAt(hotSpot);

  RECT player{};
  GetWindowRect(ui::WaitForClass(WC_STATIC, Pane()), &player);
  EXPECT_EQ(player.left, PointIn("a.avi", 0, 0).x);
  EXPECT_EQ(player.top, PointIn("a.avi", 0, clip.videoRect.top).y);
  // This point lies away from the middle and within the moving picture. Its blue comes from a
  // later frame.
  ui::Await("a later frame", [&] { return IsNear(ScreenColor(PointIn("a.avi", 80, 25)), kBlue); });
  ui::ClickAt(Pane().PointOf("b.jpg"));
  ui::Await("the end of the clip", [&] { return ui::VisibleWindows(Pane(), WC_STATIC).empty(); });

  ui::ClickAt(hotSpot);
  ui::WaitForClass(WC_STATIC, Pane());
  CloseBrowser();
  // Windows refuses to delete a file that a player still holds open. The release may come a little
  // after the window closes, hence the wait.
  EXPECT_TRUE(WaitUntil([&] { return DeleteFile((folder / "a.avi").c_str()); })) << "the clip is still open";
}

TEST_F(ThumbnailPane, MakeButtonWorksWhereItIsDrawnAndGoesWithTheHostsSave) {
  standin::WriteSetting("MakeThumbnailsOnMsgSave", 1);
  for (int i = 0; i < 30; ++i) WriteMessage(Format("%02d.tms", i));
  OpenBrowser();
  AwaitMakeButton("29.tms");
  // A click inside the thumbnail but off the button only selects the item in the pane. The list's
  // selection stays empty, so no thumbnail was asked for.
  ui::ClickAt(PointIn("27.tms", 39, 70));
  EXPECT_THAT(Pane().Selection(), ElementsAre("27.tms"));
  EXPECT_THAT(List().Selection(), IsEmpty());

  // Finds the button's corner by its drawing: 2, 55 is white, while its neighbours to the left and
  // above are black. The two colours are joined by OR, so a zero means that both are black. The
  // click then goes to that outermost white pixel, where the button must already respond.
  EXPECT_EQ(ScreenColor(PointIn("28.tms", 2, 55)), 0xFFFFFFu);
  EXPECT_EQ(ScreenColor(PointIn("28.tms", 1, 55)) | ScreenColor(PointIn("28.tms", 2, 54)), 0u);
  ui::ClickAt(PointIn("28.tms", 2, 55));
  ui::WaitUntilIdle();
  EXPECT_THAT(List().Selection(), ElementsAre("28.tms"));
  ui::Await("the made thumbnail", [&] { return ImageIndexOf(Pane(), 28) >= kFirstOwnImage; });

  host.Show({.topColor = kGreen, .bottomColor = kGreen});
  host.SaveAs(folder / "29.tms");
  AwaitColor(Pane(), "29.tms", kGreen);
  // The message has a thumbnail now, so a click where its button was only selects it.
  ui::ClickAt(PointIn("29.tms", 10, 60));
  EXPECT_THAT(Pane().Selection(), ElementsAre("29.tms"));
  // A name the folder did not have before must appear in the pane as well, with its picture.
  host.SaveAs(folder / "new.tms");
  AwaitColor(Pane(), "new.tms", kGreen);
}

TEST_F(ThumbnailPane, DoubleClickHandsTheFileToTheHostAndRightClickOpensTheListsMenu) {
  const std::string message = WriteMessage("a.tms"), image = folder.Write("b.jpg", PlainJpeg(kRed));
  const std::string machine = folder.Write(".0001", Build(machine_files::Message{"Strap"}));
  OpenBrowser();
  for (const char* name : {"a.tms", "b.jpg", ".0001"}) {
    Pane().DoubleClick(name);
    ui::WaitUntilIdle();
  }
  // Each of the three files goes one way and no other: the machine's file is read as such, the
  // message is opened, and the image is imported. Every list holds exactly one call, so a file
  // handed over twice would fail.
  EXPECT_THAT(host.Calls("Application.ReadOrrelan"), ElementsAre(AllOf(HasSubstr(machine), Not(HasSubstr("MACHINE")))));
  EXPECT_THAT(host.Calls("Application.Open"), ElementsAre(HasSubstr(message)));
  EXPECT_THAT(host.Imports(), ElementsAre(FieldsAre(6, image, _)));

  // The list starts with another file selected, so the right click has to replace that selection
  // with the pane's and not add to it.
  List().Select({".0001"});
  Pane().OpenMenu({"b.jpg", "a.tms"});
  EXPECT_THAT(ui::EnabledMenuItems(), Contains("Update Thumbnails"));
  ui::CloseMenu();
  EXPECT_THAT(List().Selection(), ElementsAre("a.tms", "b.jpg"));
}

TEST_F(ThumbnailPane, TheCacheServesUnchangedFilesUnlessItIsDamaged) {
  const std::string same = folder.Write("a.jpg", PlainJpeg(kRed)), changed = folder.Write("b.jpg", PlainJpeg(kRed));
  // One visit from opening to closing. The cache it leaves behind serves the next visit.
  const auto visit = [&](uint32_t a, uint32_t b) {
    OpenBrowser();
    AwaitColor(Pane(), "b.jpg", b);
    AwaitColor(Pane(), "a.jpg", a);
    CloseBrowser();
  };
  visit(kRed, kRed);

  FileStatus times = GetFileStatus(same).value();
  // a.jpg gets a new picture under its old times, so the cache should still answer with red. The
  // times are altered only after this line, for b.jpg, whose picture then has to be made afresh.
  SetFileTimes(folder.Write("a.jpg", PlainJpeg(kBlue)), times);
  times.modified = ToFileTime(1'000'000'000);
  SetFileTimes(folder.Write("b.jpg", PlainJpeg(kGreen)), times);
  visit(kRed, kGreen);
  EXPECT_THAT(std::string(AsText(ReadBytes("c:\\dump.txt"))),
              AllOf(HasSubstr("SetImageList"), HasSubstr("UpdateEntry")));

  const Bytes cache = ReadBytes(folder / "JXCache.dat");
  // One byte less makes the whole cache void, so a.jpg finally shows its blue. The file is also
  // read-only, and the visit must work without being able to replace it. The unchanged size shows
  // that it was left alone.
  folder.Write("JXCache.dat", ByteSpan(cache).first(cache.size() - 1));
  SetFileAttributes((folder / "JXCache.dat").c_str(), FILE_ATTRIBUTE_READONLY);
  visit(kBlue, kGreen);
  EXPECT_EQ(ReadBytes(folder / "JXCache.dat").size(), cache.size() - 1);
  // Windows does not delete a read-only file, so the attribute is taken off again before the
  // scratch folder goes.
  SetFileAttributes((folder / "JXCache.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(ThumbnailPane, PicturesFindTheirFilesThroughSortingLeavingAndClosing) {
  WriteMany(300);
  // The same name in the subfolder as in the folder above, so a picture that arrives late from
  // there could be mistaken for this one.
  folder.Write("Sub\\001.jpg", PlainJpeg(ColorOf(1)));
  LoadPlugin();
  standin::WriteSetting("LastOpenFolder", folder.Path());
  ReopenBrowser();
  // Closes the browser right after it was opened, while the worker has 300 files before it.
  host.Run([&] { host.CloseFrames(); });

  OpenBrowser();
  // Leaves the large folder while its pictures are still being made. The pane must then show the
  // subfolder's one file with its own picture.
  List().DoubleClick("Sub");
  Pane().WaitForNames({"001.jpg"});
  ExpectOwnPictures(Pane());
  CloseBrowser();

  // Without the cache the pictures are made again, so the list is sorted while they are still
  // arriving. Each must find its file's new row.
  DeleteFile((folder / "JXCache.dat").c_str());
  OpenBrowser();
  List().ClickHeader("Name");
  ui::Await("the reverse order", [&] { return Pane().Names().front() == NameOf(299); });
  ExpectOwnPictures(Pane());
  CloseBrowser();
  // Now the cache from the sorted visit is there to serve, and its pictures must match the names
  // too.
  OpenBrowser();
  ExpectOwnPictures(Pane());
}

TEST_F(ThumbnailPane, ClosingOneBrowserLeavesTheOthersWorkerAlone) {
  WriteMany(150);
  OpenBrowser();
  // Keeps the first browser's pane, because Pane() finds the second one after the next line.
  const ui::ListView first = Pane();
  OpenBrowser();
  CloseBrowser();
  // The first browser had most of its 150 files to go when the other closed. All of their pictures
  // must still come.
  ExpectOwnPictures(first);
}

}  // namespace
