/*
 * Measures the memory and time of turning 300 Targa files into a clip, against ffmpeg encoding the
 * same files as Motion JPEG, then opens the clip to see that no frame was lost.
 */
#include <gtest/gtest.h>

#include "bench/measure.h"
#include "media/clips/clip_import.h"
#include "media/clips/clip_player.h"
#include "tests/support/scratch.h"

TEST(Sequence, Of300TargaFramesIsImported) {
  const ScratchFolder folder;
  folder.Run(
      "ffmpeg -v error -nostdin -f lavfi -i testsrc2=s=720x486:r=30:d=10,noise=alls=6:allf=t -pix_fmt bgr24 -rle 0 "
      "a%03d.tga");
  const double peer = bench::BestOf(3, [&] {
    folder.Run(
        "ffmpeg -v error -nostdin -y -threads 1 -filter_threads 1 -i a%03d.tga -threads 1 -c:v mjpeg -q:v 3 peer.avi");
  });
  const auto import = [&] {
    // ffmpeg numbers its files from 1, so the sequence runs from a001 to a300. Every run writes
    // the same clip.avi, and the check below reads the last one.
    const ImageSequence sequence = *SequenceBetween(folder / "a001.tga", folder / "a300.tga");
    ASSERT_EQ(ImportSequence(sequence, folder / "clip.avi", [](int) { return true; }), std::nullopt);
  };
  bench::ReportAmount("Import 300 Targa frames: memory", bench::PeakMemoryGrowth(import), "MiB", 16);
  bench::ReportRatio("Import 300 Targa frames", bench::BestOf(3, import), "ffmpeg on one thread", peer, 1.5);

  ClipPlayer player;
  ASSERT_TRUE(player.OpenFile(folder / "clip.avi"));
  EXPECT_EQ(player.Length(), 300);
}
