/*
 * Measures how fast ClipPlayer grabs every frame of a clip generated by ffmpeg, with ffmpeg's own
 * run on one thread or an uncompressed twin of the clip as the yardstick. The first test takes
 * Motion JPEG with and without a matte; the second takes a codec whose frames depend on earlier
 * ones, in both directions. Clips live in a scratch folder and are made before any timer starts.
 */
#include <gtest/gtest.h>

#include "bench/measure.h"
#include "media/clips/clip_player.h"
#include "tests/support/scratch.h"

namespace {

constexpr int kWidth = 720, kHeight = 486, kFrames = 300;

// Opens a new player for each run, so opening the clip counts in the time, while the matte's
// player is opened once by the caller and shared by the runs. A null matte means a plain grab.
void GrabAll(const std::string& path, ClipPlayer* matte) {
  ClipPlayer player;
  ASSERT_TRUE(player.OpenFile(path));
  ASSERT_EQ(player.Length(), kFrames);
  player.SetMatte(matte);
  GrabbedFrame grabbed;
  for (int frame = 0; frame < kFrames; ++frame) {
    player.SetCurrentFrame(frame);
    ASSERT_TRUE(player.GrabFrame(grabbed, kWidth, kHeight, 4));
  }
}

}  // namespace

TEST(Clip, Of300MotionJpegFramesIsGrabbed) {
  const ScratchFolder folder;
  const auto make = [&](const std::string& filter, const std::string& name) {
    // 30 frames a second for 10 seconds give the 300 frames that GrabAll checks for.
    folder.Run("ffmpeg -v error -nostdin -f lavfi -i testsrc2=s=720x486:r=30:d=10," + filter +
               " -c:v mjpeg -q:v 3 -pix_fmt yuvj422p " + name);
    return folder / name;
  };
  const std::string clip = make("noise=alls=6:allf=t", "clip.avi");
  ClipPlayer matte;
  ASSERT_TRUE(matte.OpenFile(make("hue=s=0", "clip.matte.avi")));

  const double peer = bench::BestOf(3, [&] {
    folder.Run("ffmpeg -v error -nostdin -threads 1 -filter_threads 1 -i clip.avi -pix_fmt bgra -f null -");
  });
  const auto plain = [&] { GrabAll(clip, nullptr); };
  const auto matted = [&] { GrabAll(clip, &matte); };
  // A frame at four bytes a pixel takes 720 x 486 x 4 = 1,399,680 bytes, so keeping all 300 would
  // need about 400 MiB.
  bench::ReportAmount("Grab 300 frames with a matte: memory", bench::PeakMemoryGrowth(matted), "MiB", 16);
  bench::ReportRatio("Grab 300 frames", bench::BestOf(3, plain), "ffmpeg on one thread", peer, 1.25);
  bench::ReportRatio("Grab 300 frames with a matte", bench::BestOf(3, matted), "ffmpeg, the clip alone", peer, 2.5);
}

// Each frame builds on the one before it, back to a key frame. The peer holds the same frames uncompressed at the
// codec's depth, so that both pay the same conversion.
TEST(Clip, OfAMachineCodecIsScrubbed) {
  // The codec's blocks are 4 pixels square.
  constexpr int kFrames = 150, kBlockHeight = 480;
  const ScratchFolder folder;
  const auto scrub = [&](const std::string& coding, bool backwards) {
    // The name is the length of the coding options: 31.avi for the uncompressed clip and 19.avi
    // for MS Video 1. The backwards run makes 19.avi again, which needs the -y.
    const std::string name = std::to_string(coding.size()) + ".avi";
    folder.Run("ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=s=720x480:r=30:d=5 " + coding + " " + name);
    ClipPlayer player;
    EXPECT_TRUE(player.OpenFile(folder / name));
    EXPECT_EQ(player.Length(), kFrames);
    return bench::BestOf(3, [&] {
      GrabbedFrame grabbed;
      for (int turn = 0; turn < kFrames; ++turn) {
        // Backwards, turn 0 asks for frame 149 and turn 149 for frame 0. Decoding anew from the
        // key for every step back would cost 1 + 2 + ... + 15 = 120 decodes for 15 frames.
        player.SetCurrentFrame(backwards ? kFrames - 1 - turn : turn);
        ASSERT_TRUE(player.GrabFrame(grabbed, kWidth, kBlockHeight, 4));
      }
    });
  };
  const double plain = scrub("-c:v rawvideo -pix_fmt rgb555le", false);
  const std::string what = "Grab 150 frames of MS Video 1, a key every 15";
  bench::ReportRatio(what, scrub("-c:v msvideo1 -g 15", false), "the same uncompressed", plain, 1.25);
  bench::ReportRatio(what + ", backwards", scrub("-c:v msvideo1 -g 15", true), "the same uncompressed", plain, 1.5);
}
