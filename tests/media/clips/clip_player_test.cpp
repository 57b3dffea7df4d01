/*
 * Has ffmpeg write clips into the fixture's scratch folder, opens them in a ClipPlayer and
 * compares the grabbed pixels with ffmpeg's own decoding of the same file, exactly or within a
 * tolerance. Other tests bring in mattes, thumbnails, cut and damaged files, and threads with
 * players of their own. The player keeps its clip, matte and alpha setting from one step of a test
 * to the next, so the order of calls within a test matters.
 */
#include <cstring>
#include <thread>

#include "framework/file.h"
#include "framework/window.h"
#include "media/clips/clip_names.h"
#include "tests/media/clips/clips.h"

using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;

namespace {

using Clips = ClipTest;

// Rows lie top down without padding: at width 100 and 3 bytes, the point 50, 40 starts at byte (40
// * 100 + 50) * 3 = 12150. The point must lie inside the frame, since nothing here checks it.
Bytes PixelAt(const GrabbedFrame& frame, int width, int bytesPerPixel, POINT at) {
  const auto first = frame.pixels.begin() + (at.y * width + at.x) * bytesPerPixel;
  return {first, first + bytesPerPixel};
}

TEST_F(Clips, NamesAndTimeCodes) {
  EXPECT_EQ(GetMatteFileName(R"(D:\a.b\clip.mov.avi)", false), R"(D:\a.b\clip.mov.matte.avi)");
  // With true, a name comes back only once the matte is on disk, and here it has not been written
  // yet.
  EXPECT_FALSE(GetMatteFileName(folder / "run.avi", true));
  const std::string matte = folder.Write("run.matte.avi");
  EXPECT_EQ(GetMatteFileName(folder / "run.avi", true), matte);
  // 1799 is 59 * 30 + 29, the last frame of the first minute at 30 frames a second.
  EXPECT_EQ(FrameToTimeCode(1799), "00:00:59:29");
  EXPECT_EQ(FrameToTimeCode(108000 + 2 * 1800 + 3 * 30 + 4), "01:02:03:04");
}

TEST_F(Clips, DecodeAsFfmpegDecodesThem) {
  const struct {
    std::string coding;
    // Zero for codings without loss; 5 bits a colour and JPEG come back only nearly the same.
    int tolerance;
    // Blocks of 4 x 4 pixels are what msvideo1 codes, so its case asks for 64 in place of 66.
    int width = 66;
  } cases[] = {{kRaw24, 0},
               {kRaw32, 0},
               {"-c:v rawvideo -pix_fmt bgr24 -flipped_raw_rgb 1 -vf vflip", 0},
               {"-c:v rawvideo -pix_fmt rgb555le", 1},
               {kJpeg, 8},
               {"-c:v mjpeg -q:v 2 -pix_fmt yuvj420p -huffman default -bsf:v mjpeg2jpeg", 8},
               {"-c:v msvideo1", 8, 64},
               {std::string("-f lavfi -i sine=d=0.3 -map 1 -map 0 -c:a pcm_u8 ") + kRaw24, 0}};
  for (const auto& [coding, tolerance, width] : cases) {
    SCOPED_TRACE(coding);
    // The last case maps its sound ahead of the picture, so the video is not the first stream of
    // that file.
    ASSERT_TRUE(player.OpenFile(MakeClip("a.avi", coding, {width})));
    EXPECT_EQ(player.Length(), 10);
    EXPECT_LE(LargestDifference(GrabAll(player), DecodeWithFfmpeg("a.avi")), tolerance);
    // The next round has ffmpeg write over a.avi, so the clip is closed first.
    player.CloseFile();
  }
}

// The codec lays each frame on the one before it, back to a key frame every fourth.
TEST_F(Clips, AMachineCodecGivesTheFramesInAnyOrder) {
  // The blue band widens by 5 columns a frame, to 55 of 64 at frame 11. A frame built on the wrong
  // predecessor is off by about 200 in those columns, far above the tolerance of 8.
  const ClipShape growingBand{.width = 64, .frames = 12, .pixels = "r=X*4:g=Y*5:b=if(lt(X\\,N*5)\\,200\\,0)"};
  ASSERT_TRUE(player.OpenFile(MakeClip("a.avi", "-c:v msvideo1 -g 4", growingBand)));
  const Bytes frames = DecodeWithFfmpeg("a.avi");
  const size_t frameBytes = frames.size() / 12;
  // Steps back, repeats and jumps over key frames: going from 11 to 10 means starting again at key
  // frame 8.
  for (const int frame : {11, 10, 9, 3, 3, 7, 0, 5, 6, 1, 11, 2}) {
    SCOPED_TRACE(frame);
    const auto start = frames.begin() + frame * frameBytes;
    EXPECT_LE(LargestDifference(Grab(player, frame), Bytes(start, start + frameBytes)), 8);
  }
}

TEST_F(Clips, TwoFieldsAreWovenAsFfmpegWeavesThem) {
  // The second picture is bluer by 200, so fields in the wrong order or rows not interleaved would
  // show.
  MakeClip("%d.jpg", kJpeg, {.height = 24, .frames = 2, .pixels = "r=X*3:g=Y*8:b=N*200"});
  folder.Run("cat 1.jpg 2.jpg >fields.jpg");
  Ffmpeg("-f image2 -i fields.jpg -c copy half.avi");
  // The height in the file's header and in the stream's format.
  Bytes clip = ReadBytes(folder / "half.avi");
  // Behind each tag come 4 bytes of size, then the data. The height lies 36 bytes into avih and 8
  // into strf, hence 44 and 16. Only the low byte changes, from 24 to 48, as the others are zero.
  clip[AsText(clip).find("avih") + 44] = clip[AsText(clip).find("strf") + 16] = 48;
  ASSERT_TRUE(player.OpenFile(folder.Write("a.avi", clip)));
  EXPECT_LE(LargestDifference(GrabAll(player), DecodeWithFfmpeg("a.avi")), 8);
}

TEST_F(Clips, ADroppedFrameRepeatsTheOneBefore) {
  // The filter drops the frame for which n-3 is zero, and passthrough keeps ffmpeg from filling
  // the gap with a copy.
  ASSERT_TRUE(player.OpenFile(MakeClip("a.avi", std::string(kJpeg) + R"( -vf 'select=n-3' -fps_mode passthrough)")));
  // Two failed grabs would both be empty and pass as equal below.
  ASSERT_THAT(Grab(player, 3), testing::Not(IsEmpty()));
  EXPECT_EQ(Grab(player, 3), Grab(player, 2));
  EXPECT_NE(Grab(player, 3), Grab(player, 4));
}

TEST_F(Clips, AThumbnailLiesBetweenWhiteBandsWithThePlayButtonInItsOwnColours) {
  ASSERT_TRUE(player.OpenFile(MakeClip("a.avi", kRaw24, {720, 486, 1, "r=200:g=100:b=10"})));
  const GrabbedFrame frame = player.GrabFrame(100, 75, 3, PlayOverlay::kWith).value();
  ASSERT_EQ(frame.pixels.size(), 100u * 75 * 3);
  // 100 * 486 / 720 is 67.5, shown as 68 rows from 4 up to 72, which leaves 4 white rows above and
  // 3 below. The button takes the 16 x 16 pixels in the picture's lower left corner.
  EXPECT_THAT(frame.picture, FieldsAre(0, 4, 100, 72));
  EXPECT_THAT(frame.overlay, FieldsAre(0, 56, 16, 72));
  EXPECT_EQ(PixelAt(frame, 100, 3, {50, 1}), Hex("FFFFFF"));
  EXPECT_THAT(PixelAt(frame, 100, 3, {50, 40}), ElementsAre(10, 100, 200));
  EXPECT_EQ(PixelAt(frame, 100, 3, {1, 57}), Hex("8F4F1E"));

  // A clip of just the size asked for has no bands, so the button ends at row 75.
  ASSERT_TRUE(player.OpenFile(MakeClip("b.avi", kRaw32, {100, 75, 1})));
  const GrabbedFrame exact = player.GrabFrame(100, 75, 3, PlayOverlay::kWith).value();
  EXPECT_EQ(exact.pixels.size(), 100u * 75 * 3);
  EXPECT_THAT(exact.overlay, FieldsAre(0, 59, 16, 75));
}

TEST_F(Clips, MatteAndAlphaHoldAtEverySize) {
  ClipPlayer matte;
  ASSERT_TRUE(player.OpenFile(MakeClip("a.avi", kRaw24, {40, 40, 6, "r=255:g=200:b=0"})));
  // Only blue carries the matte, at 128, 64 and 0 in its three frames; red and green stay zero.
  ASSERT_TRUE(matte.OpenFile(MakeClip("m.avi", kRaw24, {60, 20, 3, "r=0:g=0:b=128-N*64"})));
  const auto pixel = [&](int frame, int width, int height, POINT at) {
    player.SetCurrentFrame(frame);
    return PixelAt(player.GrabFrame(width, height, 4).value(), width, 4, at);
  };
  player.SetClearAlpha(true);
  EXPECT_THAT(pixel(0, 120, 80, {60, 10}), ElementsAre(0, 200, 255, 255));

  player.SetMatte(&matte);
  // 200 * 128 / 255 is about 100 and 255 * 128 / 255 is 128. The second round shows that a grab
  // starts from the clip's own colours: multiplied twice, they would fall to about 50 and 64.
  for (int again = 0; again < 2; ++again) EXPECT_THAT(pixel(0, 40, 40, {39, 19}), ElementsAre(0, 100, 128, 255));
  // The matte is laid on unscaled and has 20 rows, so row 20 is the first that it leaves alone.
  EXPECT_THAT(pixel(0, 40, 40, {39, 20}), ElementsAre(0, 200, 255, 255)) << "below the matte";
  matte.SetMatteMode(MatteMode::kCopy);
  // The 40 x 40 picture fills columns 20 to 100 here. The point 60, 10 is 20, 5 in the clip,
  // inside the matte, whose second frame gives 64.
  EXPECT_THAT(pixel(1, 120, 80, {60, 10}), ElementsAre(0, 200, 255, 64));
  EXPECT_THAT(pixel(1, 120, 80, {5, 10}), ElementsAre(255, 255, 255, 255)) << "beside the picture";
  matte.SetMatteMode(MatteMode::kInvertedCopy);
  // The matte has no frame 4, so its first one serves: 255 - 128 = 127.
  EXPECT_THAT(pixel(4, 40, 40, {0, 0}), ElementsAre(0, 200, 255, 127)) << "past the matte's end";

  // The player belongs to the fixture and outlives the local matte, so it must let go of it before
  // the test ends.
  player.SetMatte(nullptr);
  ASSERT_TRUE(player.OpenFile(MakeClip("b.avi", kRaw32, {40, 40, 1, "r=1:g=2:b=3:a=4"})));
  // The alpha setting made above outlasts OpenFile: the file's alpha of 4 comes back as 0, while
  // the 24-bit clip gave 255.
  EXPECT_THAT(pixel(0, 40, 40, {0, 0}), ElementsAre(3, 2, 1, 0));
  EXPECT_EQ(player.LastBitCount(), 32);
}

TEST_F(Clips, WhatIsNoClipLeavesTheOpenOneAndSoundAloneHasNoFrames) {
  ASSERT_TRUE(player.OpenFile(MakeClip("a.avi", kJpeg)));
  // None of these three opens, and a refused file must not close the clip that is open.
  for (const std::string& path : {folder / "none.avi", folder.Write("empty.avi"), folder.Write("text.avi", "RIFFle")})
    EXPECT_FALSE(player.OpenFile(path)) << path;
  EXPECT_THAT(Grab(player, 9), testing::SizeIs(66 * 48 * 4));
  EXPECT_THAT(Grab(player, -1), IsEmpty());
  EXPECT_FALSE(player.GrabFrame(0, 75, 3));

  Ffmpeg("-f lavfi -i sine=d=0.1 -c:a pcm_u8 sound.avi");
  // Both files open, yet they offer no frame to grab or export: one holds only sound, the other a
  // coding that the player does not decode.
  for (const std::string& path : {folder / "sound.avi", MakeClip("unknown.avi", "-c:v ffv1")}) {
    ASSERT_TRUE(player.OpenFile(path));
    EXPECT_EQ(player.Length(), 0);
    EXPECT_FALSE(player.GrabFrame(100, 75, 3));
    EXPECT_FALSE(player.ExportRange(folder / "out.avi", 0, 0));
  }
}

// Where the first frame's chunk ends, behind the list of the clip's data.
size_t EndOfFirstFrame(const Bytes& file) {
  // The first chunk follows the tag: 4 bytes of name, 4 of size, then the data. A raw frame of 48
  // rows of 200 bytes thus ends 9608 bytes behind the chunk's start.
  const size_t chunk = AsText(file).find("movi") + 4;
  uint32_t size = 0;
  std::memcpy(&size, &file.at(chunk + 4), sizeof size);
  return chunk + 8 + size;
}

// A cut in the headers may refuse the clip; one past the first whole frame holds a clip to play.
TEST_F(Clips, ATruncatedClipGivesWholeFramesOrNone) {
  for (const char* coding : {kRaw24, kJpeg}) {
    ClipPlayer whole;
    ASSERT_TRUE(whole.OpenFile(MakeClip("whole.avi", coding)));
    const Bytes file = ReadBytes(folder / "whole.avi");
    const size_t playable = EndOfFirstFrame(file);
    // The cuts fall at 10, 30, 52, 76 and so on, dense in the headers and sparser in the frames.
    for (size_t size = 10; size < file.size(); size += 20 + size / 12) {
      const bool opens = player.OpenFile(folder.Write("cut.avi", ByteSpan(file).first(size)));
      EXPECT_TRUE(opens || size < playable) << coding << ", " << size << " bytes of " << file.size();
      if (!opens) continue;
      for (int frame = 0; frame < player.Length(); ++frame) {
        const Bytes pixels = Grab(player, frame);
        // Length may still count frames that were cut off; those must come back empty, not half
        // filled.
        EXPECT_TRUE(pixels.empty() || pixels == Grab(whole, frame)) << "frame " << frame << " of " << size << " bytes";
      }
      player.CloseFile();
    }
  }
}

TEST_F(Clips, DamagedHeadersAndIndexesAreSurvived) {
  MakeClip("whole.avi", kJpeg, {.frames = 3});
  const Bytes whole = ReadBytes(folder / "whole.avi");
  const size_t index = AsText(whole).rfind("idx1"), movie = AsText(whole).find("movi");
  // The ranges are the headers, the movie list's own header with that of its first chunk, and the
  // index. Steps of 4 overwrite one 32-bit field at a time.
  for (const auto& [begin, end] : {std::pair<size_t, size_t>(4, 220), {movie - 8, movie + 12}, {index, whole.size()}}) {
    for (size_t at = begin; at < end; at += 4) {
      for (const uint32_t value : {0u, 9u, 0x10000001u, 0x7FFFFFFFu, 0xFFFFFFF8u}) {
        Bytes file = whole;
        std::memcpy(&file[at], &value, sizeof value);
        if (!player.OpenFile(folder.Write("bad.avi", file))) continue;
        // The pixels do not matter here: the test passes if no call crashes or throws. Frames 3
        // and 8 lie past the three real ones, and the last number comes from the damaged file.
        for (const int frame : {0, 2, 3, 8, player.LastFrameNumber()}) Grab(player, frame);
        player.CloseFile();
      }
    }
  }
}

TEST_F(Clips, AreGrabbedOnThreadsOfAnyKindWhileThisOneIsBusy) {
  const std::string path = MakeClip("a.avi", kJpeg);
  ASSERT_TRUE(player.OpenFile(path));
  const Bytes expected = GrabAll(player);
  const auto grab = [&] {
    for (int round = 0; round < 5; ++round) {
      ClipPlayer own;
      EXPECT_TRUE(own.OpenFile(path) && GrabAll(own) == expected);
    }
  };
  // Two threads never set up COM and one joins the multithreaded apartment. The threads are joined
  // when these objects go, which is before the path and the expected frames that they use by
  // reference.
  const std::jthread plain(grab), another(grab), freeThreaded([&] {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    grab();
    CoUninitialize();
  });
  EXPECT_FALSE(MachineHasCodec(kMotionJpeg));
}

}  // namespace
