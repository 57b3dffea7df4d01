/*
 * Turns numbered pictures into clips with ImportSequence, and clips into clips or Targa files with
 * ExportClip, then checks the results with ffmpeg, ImageMagick and ClipPlayer. A clip's matte
 * travels in a second file, out.matte.avi beside out.avi, so many tests watch that the pair is
 * made, replaced or left alone together. Import answers with a failure's text or nothing,
 * ExportClip with true or false, and a callback that returns false stops either one. Several tests
 * reuse out.avi on purpose, so each step starts from what the step before left.
 */
#include "framework/file.h"
#include "imagekit/color.h"
#include "imagekit/formats.h"
#include "media/clips/clip_export.h"
#include "media/clips/clip_import.h"
#include "tests/media/clips/clips.h"

namespace {

constexpr size_t kFrameBytes = 66 * 48 * 4;

class ImportExport : public ClipTest {
 protected:
  std::optional<std::string> Import(const std::string& first, const std::string& last,
                                    const std::string& output = "out.avi") {
    // The two names must form a sequence, as the result is used unchecked. The callback never
    // stops the import.
    return ImportSequence(*SequenceBetween(folder / first, folder / last), folder / output, [](int) { return true; });
  }

  // Its depth, and the pixel at 33, 12 as ImageMagick sees it.
  std::string DescribeTarga(const std::string& name) {
    // Byte 16 of a Targa header is the number of bits a pixel. Auto-orient makes the point count
    // from the top, whichever way the rows are stored.
    return std::to_string(ReadBytes(folder / name).at(16)) + " " +
           folder.Run("convert " + name +
                      " -auto-orient -alpha set -crop 1x1+33+12 -depth 8 rgba:- | od -An -tu1 | xargs echo -n");
  }
};

TEST(ImageSequence, IsNamedAfterTheLastFileAroundTheFirstOnesNumber) {
  // The number comes from the first file and all else from the last: a0009 and b0012 give b0009
  // and 12 - 9 + 1 = 4 pictures. 1200001 to 3400002 counts as 1 to 2, with 34 as part of the name.
  // A single digit, digits in the extension alone and numbers of unequal width give no sequence.
  const struct {
    const char *first, *last, *firstName;
    int count;
  } cases[] = {
      {R"(C:\s\a0009.tga)", R"(D:\t\b0012.tif)", R"(D:\t\b0009.tif)", 4},
      {R"(C:\50%s\a01.tga)", R"(C:\50%s\a03.tga)", R"(C:\50%s\a01.tga)", 3},
      {R"(C:\v2_08_key.tga)", R"(C:\v2_11_key.tga)", R"(C:\v2_08_key.tga)", 4},
      {R"(C:\1200001.tga)", R"(C:\3400002.tga)", R"(C:\3400001.tga)", 2},
      {R"(C:\99\take1.tga)", R"(C:\99\take2.tga)", "", 0},
      {R"(C:\take.001)", R"(C:\take.002)", "", 0},
      {R"(C:\shot001.tga)", R"(C:\shotA01.tga)", "", 0},
      {R"(C:\shot001.tga)", R"(C:\shot02.tga)", "", 0},
  };
  for (const auto& c : cases) {
    const std::optional<ImageSequence> sequence = SequenceBetween(c.first, c.last);
    // No sequence is compared as an empty name and, below, a count of 0.
    EXPECT_EQ(sequence ? sequence->PathOf(sequence->numbers.first) : "", c.firstName) << c.first;
    EXPECT_EQ(sequence ? sequence->numbers.Count() : 0, c.count) << c.first;
  }
}

TEST_F(ImportExport, ASequenceOfAnyFormatBecomesAClipThatFfmpegReads) {
  MakeClip("source.avi", kRaw24, {.frames = 3});
  const Bytes expected = DecodeWithFfmpeg("source.avi");
  for (const std::string type : {"tga", "tif", "bmp"}) {
    // ffmpeg numbers the pictures from 01, so three frames end at a03.
    Ffmpeg("-i source.avi a%02d." + type);
    EXPECT_EQ(Import("a01." + type, "a03." + type), std::nullopt);
    EXPECT_LE(LargestDifference(DecodeWithFfmpeg("out.avi"), expected), 12) << type;
  }
  EXPECT_EQ(Probe("stream=codec_name,width,height,r_frame_rate,nb_frames", "out.avi"), "mjpeg,66,48,100/3,3");
  // These pictures have no alpha, so no matte may appear.
  EXPECT_FALSE(PathExists(folder / "out.matte.avi"));
}

TEST_F(ImportExport, AlphaBecomesAMatteThatKeepsStepWithTheClip) {
  // Alpha is 55 only in the upper half of the second frame and 255 elsewhere.
  MakeClip("source.avi", kRaw32, {.frames = 3, .pixels = R"(r=200:g=0:b=0:a=if(eq(N\,1)*lt(Y\,24)\,55\,255))"});
  for (const std::string type : {"tga", "tif"}) {
    Ffmpeg("-i source.avi a%02d." + type);
    EXPECT_EQ(Import("a01." + type, "a03." + type, type + ".avi"), std::nullopt);
    const Bytes matte = DecodeWithFfmpeg(type + ".matte.avi");
    ASSERT_EQ(matte.size(), 3 * kFrameBytes);
    // The matte holds the inverse of alpha, 255 - 55 = 200. This is the first pixel of the second
    // frame.
    EXPECT_NEAR(matte[kFrameBytes], 200, 2);
    // The first frame's first pixel, the second frame's last and the third's first are all opaque,
    // so a matte out by a frame or upside down fails.
    for (const size_t opaque : {size_t{0}, 2 * kFrameBytes - 4, 2 * kFrameBytes}) EXPECT_NEAR(matte[opaque], 0, 2);
    // Two bytes on lies red. Had alpha been multiplied in, 200 would have dropped to about 43.
    EXPECT_NEAR(DecodeWithFfmpeg(type + ".avi")[kFrameBytes + 2], 200, 4) << "the colours do not fade with " << type;
  }
}

TEST_F(ImportExport, UnreadableFilesAreSkippedAndFailuresAreTold) {
  const std::string clip = MakeClip("source.avi", kRaw24, {.frames = 4});
  Ffmpeg("-i source.avi a%02d.tga");
  // A picture of another size than the first is read well enough but cannot join the clip.
  Ffmpeg("-i a01.tga -s 32x32 a06.tga");
  folder.Write("a02.tga", "no picture");
  folder.Write("out.matte.avi", "the matte of a clip that is gone");
  // 01, 03 and 04 go in, 02 is no picture and 05 does not exist. 06 ends the import, yet the three
  // frames are kept, because no clip stood under this name before.
  EXPECT_EQ(Import("a01.tga", "a07.tga"), "Failure adding frame");
  EXPECT_EQ(Probe("stream=nb_frames", "out.avi"), "3");
  EXPECT_FALSE(PathExists(folder / "out.matte.avi"));
  // With no picture at all the clip from the import before is left alone, still with three frames.
  EXPECT_EQ(Import("b01.tga", "b07.tga"), "No frames could be imported");
  EXPECT_EQ(Probe("stream=nb_frames", "out.avi"), "3");
  EXPECT_EQ(Import("a01.tga", "a04.tga", R"(missing\out.avi)"), "Failure creating avi file");

  const Bytes before = ReadBytes(clip);
  const std::string matte = folder.Write("source.matte.avi", "its matte");
  ASSERT_TRUE(player.OpenFile(clip));
  // The player holds this clip open, so it cannot be replaced. The import must fail without having
  // removed the matte next to it.
  EXPECT_EQ(Import("a01.tga", "a04.tga", "source.avi"), "Failure creating avi file");
  EXPECT_EQ(ReadBytes(clip), before);
  EXPECT_TRUE(PathExists(matte));
}

// An import that does not finish leaves the clip and the matte under its names as they were, and no draft beside them.
TEST_F(ImportExport, AnImportThatStopsPartWayKeepsTheClipThatWasThere) {
  MakeClip("source.avi", kRaw32, {.frames = 4, .pixels = "r=90:g=0:b=0:a=100"});
  Ffmpeg("-i source.avi a%02d.tga");
  // The third picture gets another size, so the import breaks off after two good frames.
  Ffmpeg("-i a01.tga -s 32x32 a03.tga");
  MakeClip("out.avi", kJpeg);
  MakeClip("out.matte.avi", kJpeg);
  const std::string before = folder.Run("md5sum out.avi out.matte.avi");
  const auto stopAt = [&](int stop) {
    return ImportSequence(*SequenceBetween(folder / "a01.tga", folder / "a04.tga"), folder / "out.avi",
                          [stop](int number) { return number < stop; });
  };
  EXPECT_EQ(Import("a01.tga", "a04.tga"), "Failure adding frame");
  // A stop is not reported as a failure, so only the untouched files tell it from a finished
  // import.
  EXPECT_EQ(stopAt(3), std::nullopt);
  EXPECT_EQ(folder.Run("md5sum out.avi out.matte.avi"), before);
  // grep counts 0 but exits with an error when nothing matches, hence the "|| true".
  EXPECT_EQ(folder.Run("ls | grep -c '^~bc' || true"), "0\n");

  // Finished, it replaces both.
  Ffmpeg("-i a01.tga a03.tga");
  EXPECT_EQ(Import("a01.tga", "a04.tga"), std::nullopt);
  EXPECT_EQ(Probe("stream=codec_name,nb_frames", "out.avi") + " " + Probe("stream=nb_frames", "out.matte.avi"),
            "mjpeg,4 4");
}

// A clip written without a matte over another's name must not be shown with the matte of the one before.
TEST_F(ImportExport, AnOldMatteGoesWhenAClipWithoutOneTakesItsName) {
  const std::string clip = MakeClip("a.avi", kJpeg);
  MakeClip("a.matte.avi", kJpeg);
  const std::string sources = folder.Run("md5sum a.avi a.matte.avi");
  MakeClip("source.avi", kRaw24, {.frames = 2});
  Ffmpeg("-i source.avi s%02d.tga");
  const auto writeStale = [&] { return folder.Write("out.matte.avi", "stale"); };

  writeStale();
  EXPECT_EQ(Import("s01.tga", "s02.tga"), std::nullopt);
  EXPECT_FALSE(PathExists(folder / "out.matte.avi")) << "import";

  writeStale();
  // The fields are the clip, whether its matte goes along, the first and last frame, and the
  // output.
  ASSERT_TRUE(ExportClip({clip, false, {1, 2}, folder / "out.avi"}));
  EXPECT_FALSE(PathExists(folder / "out.matte.avi")) << "export without the matte";

  // A matte without video cannot go with the clip, and the old one goes all the same.
  Ffmpeg("-f lavfi -i sine=d=0.1 -c:a pcm_u8 b.matte.avi");
  ASSERT_TRUE(CopyFile(clip.c_str(), (folder / "b.avi").c_str(), TRUE));
  writeStale();
  // The clip itself is written, two frames long, but the export as a whole still reports failure.
  EXPECT_FALSE(ExportClip({folder / "b.avi", true, {1, 2}, folder / "out.avi"}));
  EXPECT_EQ(Probe("stream=nb_frames", "out.avi"), "2");
  EXPECT_FALSE(PathExists(folder / "out.matte.avi")) << "export whose matte failed";

  // A matte that someone saves while the export runs is theirs: it stays, and the export says that it failed.
  writeStale();
  EXPECT_FALSE(ExportClip({clip, false, {1, 2}, folder / "out.avi"}, [&](const ExportStep&) {
    // The text is checked first, so the file is rewritten only while it is still the old one,
    // however often the callback runs.
    if (AsText(ReadBytes(folder / "out.matte.avi")) == "stale") folder.Write("out.matte.avi", "saved meanwhile");
    return true;
  }));
  EXPECT_EQ(AsText(ReadBytes(folder / "out.matte.avi")), "saved meanwhile");

  // Whoever holds the old matte open keeps it, and the operator hears of it.
  const std::string held = writeStale();
  {
    // Sharing for reading alone means that Windows refuses to delete the file while this handle is
    // open. The inner block closes it before the matte is read again.
    const UniqueHandle reader(
        NullIfInvalid(CreateFile(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)));
    ASSERT_TRUE(reader);
    EXPECT_EQ(Import("s01.tga", "s02.tga"), "Failure removing old matte.avi file");
    EXPECT_FALSE(ExportClip({clip, false, {1, 2}, folder / "out.avi"}));
  }
  EXPECT_EQ(AsText(ReadBytes(held)), "stale");
  EXPECT_EQ(folder.Run("md5sum a.avi a.matte.avi"), sources);

  // A read-only matte or clip cannot go, so the import does not begin.
  const std::string out = folder / "out.avi";
  const Bytes clipBefore = ReadBytes(out);
  // Each round locks one file of the pair, and afterwards both must hold their old contents.
  for (const auto& [readOnly, failure] :
       {std::pair(held, "Failure removing old matte.avi file"), std::pair(out, "Failure creating avi file")}) {
    ASSERT_TRUE(SetFileAttributes(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(Import("s01.tga", "s02.tga"), failure);
    // Cleared again, so that the second round fails because of the clip and not the matte.
    SetFileAttributes(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  EXPECT_EQ(ReadBytes(out), clipBefore);
  EXPECT_EQ(AsText(ReadBytes(held)), "stale");
}

// The matte is what the clip's frames were shown with, however their key frames fall.
TEST_F(ImportExport, AnExportedMatteKeepsStepWithTheExportedClip) {
  constexpr char kSparseKeys[] = "-c:v msvideo1 -keyint_min 4";  // key frames 0, 5 and 10
  const ClipShape picture{64, 48, 14, "r=X*4:g=Y*4:b=N*lt(X\\,8)*16"};
  // The start is where the exported clip really begins: marking 7 to 11 in a clip with keys at 0,
  // 5 and 10 starts at 5 and gives 11 - 5 + 1 = 7 frames. Matte samples copied as they are allow
  // no difference; those coded anew allow 12.
  const struct {
    const char* clipCoding;
    const char* matteCoding;
    int matteFrames;
    FrameRange marked;
    int start;
    const char* matteCodec;
    int tolerance;
  } cases[] = {
      {kSparseKeys, kJpeg, 14, {7, 11}, 5, "mjpeg", 0},
      {kJpeg, kSparseKeys, 14, {7, 9}, 7, "mjpeg", 12},  // coded anew: its samples cannot begin at 7
      {kJpeg, kJpeg, 10, {8, 12}, 8, "mjpeg", 0},        // past its end, the matte's first frame serves
      {kSparseKeys, kSparseKeys, 14, {6, 8}, 5, "msvideo1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clipCoding << " / " << c.matteCoding << " from " << c.marked.first);
    const std::string clip = MakeClip("a.avi", c.clipCoding, picture);
    MakeClip("a.matte.avi", c.matteCoding, {64, 48, c.matteFrames, "r=0:g=0:b=40+N*12+X"});
    ASSERT_TRUE(ExportClip({clip, true, c.marked, folder / "out.avi"}));
    const int count = c.marked.last - c.start + 1;
    EXPECT_EQ(Probe("stream=nb_frames", "out.avi"), std::to_string(count));
    // The inner brackets matter: without them the comma would be added to the pointer as a number
    // instead of to the text.
    EXPECT_EQ(Probe("stream=codec_name,nb_frames", "out.matte.avi"), c.matteCodec + (',' + std::to_string(count)));

    ClipPlayer source, sourceMatte, exported, exportedMatte;
    ASSERT_TRUE(source.OpenFile(clip) && sourceMatte.OpenFile(folder / "a.matte.avi"));
    ASSERT_TRUE(exported.OpenFile(folder / "out.avi") && exportedMatte.OpenFile(folder / "out.matte.avi"));
    // Both clips are shown through their mattes, so the comparison covers picture and matte at
    // once.
    source.SetMatte(&sourceMatte);
    exported.SetMatte(&exportedMatte);
    for (int frame = 0; frame < count; ++frame)
      EXPECT_LE(LargestDifference(Grab(exported, frame), Grab(source, c.start + frame)), c.tolerance) << frame;
  }
}

TEST_F(ImportExport, TargaFilesCarryTheInvertedMatteOrNoAlpha) {
  const std::string clip = MakeClip("run.avi", kRaw24), deep = MakeClip("deep.avi", kRaw32);
  MakeClip("run.matte.avi", kRaw24, {.pixels = "r=0:g=0:b=100+N"});
  ASSERT_TRUE(ExportClip({clip, true, {2, 3}, folder / "keyed.tga"}));
  // A percent sign in the name must come through literally. The number goes in before the
  // extension, always with five digits here, and capitals in the extension are kept.
  ASSERT_TRUE(ExportClip({clip, false, {2, 2}, folder / "50%s.TGA"}));
  ASSERT_TRUE(ExportClip({deep, false, {9, 9}, folder / "deep.tga"}));
  // Depth, then red, green, blue and alpha. At 33, 12 red is 33 * 255 / 66 = 127.5, green 12 * 255
  // / 48 = 63.75, and blue 2 * 20 = 40. The matte is 102 in frame 2, so alpha is 255 - 102 = 153.
  EXPECT_EQ(DescribeTarga("keyed00002.tga"), "32 127 63 40 153");
  EXPECT_EQ(DescribeTarga("keyed00003.tga"), "32 127 63 60 152");
  // Written without a matte from 24 bits, the file has no alpha, which ImageMagick reports as 255.
  EXPECT_EQ(DescribeTarga("50%s00002.TGA"), "24 127 63 40 255");
  // The clip's own alpha, 40 + 33 = 73 at this point, does not reach the file: it is 0.
  EXPECT_EQ(DescribeTarga("deep00009.tga"), "32 127 63 180 0");

  // Writing a file below this path makes blocked00001.tga a folder, so the first picture cannot be
  // created.
  folder.Write(R"(blocked00001.tga\file)");
  EXPECT_FALSE(ExportClip({clip, false, {1, 2}, folder / "blocked.tga"}));
  // One picture that fails makes the export report failure but does not keep the later ones from
  // being written.
  EXPECT_TRUE(PathExists(folder / "blocked00002.tga"));
}

// Blue first, as a grab gives it.
Bytes ReadTargaPixels(const std::string& path) {
  const Bytes file = ReadBytes(path);
  MemorySource source(file);
  imagekit::Image picture = imagekit::ReadTGA(source);
  // The Targa reader puts red first, a grab blue first.
  imagekit::SwapRedBlue32(picture.Pixels());
  return std::move(picture).TakePixels();
}

// Motion JPEG goes from its samples straight into the files' rows: whole pictures, pairs of fields and dropped frames.
TEST_F(ImportExport, MotionJpegTargaFilesHoldTheFramesAsGrabbed) {
  MakeClip("whole.avi", kJpeg);
  MakeClip("dropped.avi", std::string(kJpeg) + R"( -vf 'select=n-3' -fps_mode passthrough)");
  MakeClip("%d.jpg", kJpeg, {.height = 24, .frames = 2, .pixels = "r=X*3:g=Y*8:b=N*200"});
  folder.Run("cat 1.jpg 2.jpg >fields.jpg");
  Ffmpeg("-f image2 -i fields.jpg -c copy half.avi");
  Bytes woven = ReadBytes(folder / "half.avi");
  // Sets the height to 48 in both headers, so that the two pictures of 24 rows count as fields of
  // one frame.
  woven[AsText(woven).find("avih") + 44] = woven[AsText(woven).find("strf") + 16] = 48;
  folder.Write("fields.avi", woven);

  // Frame 3 of the second clip was dropped, so the range 2 to 4 has a real frame on either side of
  // the gap.
  for (const auto& [name, frames] : {std::pair("whole", FrameRange{1, 4}), {"dropped", {2, 4}}, {"fields", {0, 0}}}) {
    ASSERT_TRUE(player.OpenFile(folder / (name + std::string(".avi"))));
    ASSERT_TRUE(
        ExportClip({folder / (name + std::string(".avi")), false, frames, folder / (name + std::string(".tga"))}));
    for (int frame = frames.first; frame <= frames.last; ++frame) {
      EXPECT_EQ(DescribeTarga(Format("%s%05d.tga", name, frame)).substr(0, 3), "24 ") << name << frame;
      // No tolerance, although the coding loses detail: both ways must decode the same samples to
      // the same bytes.
      EXPECT_EQ(ReadTargaPixels(folder / Format("%s%05d.tga", name, frame)), Grab(player, frame)) << name << frame;
    }
  }
}

// Stopped before any frame, in the clip or in its matte, an export leaves the files under its names as they were.
TEST_F(ImportExport, AStoppedExportLeavesNoPartOfAFile) {
  const std::string clip = MakeClip("run.avi", kJpeg);
  MakeClip("run.matte.avi", kRaw24, {.pixels = "r=0:g=0:b=100+N"});
  MakeClip("out.avi", kRaw24, {.frames = 3});
  MakeClip("out.matte.avi", kRaw24, {.frames = 3});
  const std::string before = folder.Run("md5sum out.avi out.matte.avi");
  // The last stop comes when the clip's part is already through, and still neither old file may
  // have changed.
  const struct {
    ExportStep::Part part;
    int written;
  } stops[] = {{ExportStep::Part::kClip, 0}, {ExportStep::Part::kClip, 2}, {ExportStep::Part::kMatte, 2}};
  for (const auto& stop : stops) {
    std::vector<std::pair<ExportStep::Part, int>> told;
    EXPECT_FALSE(ExportClip({clip, true, {1, 6}, folder / "out.avi"}, [&](const ExportStep& step) {
      told.emplace_back(step.part, step.written);
      EXPECT_EQ(step.count, 6);
      // Returning false at the chosen part and count stops the export.
      return step.part != stop.part || step.written < stop.written;
    }));
    // The step that was refused is also the last one told: nothing more is reported after it.
    EXPECT_EQ(told.back(), std::pair(stop.part, stop.written));
    EXPECT_EQ(folder.Run("md5sum out.avi out.matte.avi"), before);
  }

  int told = 0;
  // The callback comes before each picture: two consents give two files, and the third call stops
  // the export. Unlike an AVI, finished pictures stay, but no part of a third may.
  EXPECT_FALSE(ExportClip({clip, true, {1, 6}, folder / "take.tga"}, [&](const ExportStep&) { return ++told <= 2; }));
  EXPECT_EQ(folder.Run("ls"), "out.avi\nout.matte.avi\nrun.avi\nrun.matte.avi\ntake00001.tga\ntake00002.tga\n");
}

TEST_F(ImportExport, AnExportNeverReplacesItsSource) {
  const std::string clip = MakeClip("run.matte.avi", kJpeg), matte = MakeClip("run.matte.matte.avi", kJpeg);
  const Bytes before = ReadBytes(clip);
  // The third output looks harmless, but the matte that belongs to run.avi would be run.matte.avi,
  // which is the source itself.
  for (const std::string& output : {clip, matte, folder / "run.avi"}) {
    for (const bool withMatte : {false, true}) EXPECT_FALSE(ExportClip({clip, withMatte, {1, 2}, output})) << output;
  }
  EXPECT_EQ(ReadBytes(clip), before);
  EXPECT_EQ(ReadBytes(matte), before);
}

}  // namespace
