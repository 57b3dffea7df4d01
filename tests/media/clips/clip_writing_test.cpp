/*
 * Writes AVI files through the writer's functions and through ClipPlayer::ExportRange, then has
 * ffmpeg and ffprobe read them back. The writer takes bitmaps made from grabbed frames and may
 * compress them; compression is set once, ahead of the first frame, and closing finishes the file.
 * An export instead copies the clip's coded samples, so its tests compare checksums of packets
 * rather than pixels.
 */
#include "framework/file.h"
#include "imagekit/bitmap.h"
#include "media/clips/avi_writer.h"
#include "tests/media/clips/clips.h"

namespace {

class ClipWriting : public ClipTest {
 protected:
  // 65536 zero bytes are plenty for the sizes used here: 16 x 8 pixels need at most 512.
  static UniqueBitmap Blank(imagekit::Size size) { return imagekit::PixelsToBitmap(Bytes(1 << 16), size); }

  // The open clip, frame by frame.
  void WriteCopy(const std::string& name, const AVICOMPRESSOPTIONS* compression) {
    // The 30 is milliseconds a frame, not frames a second: ffprobe reports 1000 / 30 = 100/3
    // below.
    auto writer = OpenAviWriter(folder / name, 30);
    for (int frame = 0; frame < player.Length(); ++frame) {
      const UniqueBitmap bitmap = imagekit::PixelsToBitmap(Grab(player, frame, 3), player.FrameSize());
      // The compressor is set up from a bitmap of the frames to come, so this waits for the first
      // one but must precede its writing.
      if (frame == 0 && compression) {
        EXPECT_EQ(SetAviWriterCompression(writer.get(), bitmap.get(), *compression), S_OK);
      }
      EXPECT_EQ(AddAviWriterFrame(writer.get(), bitmap.get()), S_OK);
    }
    EXPECT_EQ(CloseAviWriter(std::move(writer)), S_OK);
  }

  std::string Checksums(const std::string& name, const std::string& lines) const {
    return Ffmpeg("-i " + name + " -c copy -f framemd5 - | grep -v '^#' | cut -d, -f6 | sed -n " + lines + "p");
  }
};

TEST_F(ClipWriting, FfmpegReadsWhatTheWriterMakes) {
  ASSERT_TRUE(player.OpenFile(MakeClip("source.avi", kRaw24)));
  const Bytes source = DecodeWithFfmpeg("source.avi");
  WriteCopy("plain.avi", nullptr);
  EXPECT_EQ(DecodeWithFfmpeg("plain.avi"), source);

  WriteCopy("jpeg.avi", &kMotionJpegCompression);
  EXPECT_EQ(Probe("stream=codec_name,width,height,r_frame_rate,nb_frames", "jpeg.avi"), "mjpeg,66,48,100/3,10");
  EXPECT_EQ(Probe("packet=flags", "jpeg.avi"), "K_ K_ K_ K_ K_ K_ K_ K_ K_ K_");
  EXPECT_LE(LargestDifference(DecodeWithFfmpeg("jpeg.avi"), source), 12);
  ASSERT_TRUE(player.OpenFile(folder / "jpeg.avi"));
  EXPECT_LE(LargestDifference(GrabAll(player), source), 12);
}

TEST_F(ClipWriting, TheWriterTellsItsFailuresApart) {
  // The last bitmap comes from CreateBitmap and has no DIB section behind it, which the writer
  // refuses.
  const UniqueBitmap small = Blank({8, 8}), large = Blank({16, 8}), noSection(CreateBitmap(8, 8, 1, 32, nullptr));
  EXPECT_FALSE(OpenAviWriter(folder / R"(none\a.avi)", 30));
  EXPECT_EQ(AddAviWriterFrame(nullptr, small.get()), AVIERR_BADHANDLE);

  auto writer = OpenAviWriter(folder / "a.avi", 30);
  EXPECT_EQ(SetAviWriterCompression(writer.get(), noSection.get(), kMotionJpegCompression), AVIERR_BADPARAM);
  // The refusal above does not use up the one chance to set a compression; this success does.
  EXPECT_EQ(SetAviWriterCompression(writer.get(), small.get(), kMotionJpegCompression), S_OK);
  EXPECT_EQ(SetAviWriterCompression(writer.get(), small.get(), kMotionJpegCompression), AVIERR_COMPRESSOR);
  EXPECT_EQ(AddAviWriterFrame(writer.get(), small.get()), S_OK);
  EXPECT_EQ(AddAviWriterFrame(writer.get(), large.get()), AVIERR_BADPARAM);
  // Letting go of the writer without CloseAviWriter still leaves a readable file with the one
  // frame that was accepted.
  writer.reset();
  EXPECT_EQ(Probe("stream=nb_frames", "a.avi"), "1");

  writer = OpenAviWriter(folder / "b.avi", 30);
  EXPECT_HRESULT_FAILED(SetAviWriterCompression(writer.get(), small.get(), {.fccHandler = FourCc("none")}));
  // After a failed compression the writer takes no frames, rather than storing them uncompressed.
  EXPECT_EQ(AddAviWriterFrame(writer.get(), small.get()), AVIERR_ERROR);
}

TEST_F(ClipWriting, AnExportHoldsTheMarkedSamplesUnchanged) {
  for (const char* coding : {kJpeg, kRaw32}) {
    ASSERT_TRUE(player.OpenFile(MakeClip("a.avi", coding)));
    // The file already there is 1 MB, longer than the export, so any old bytes left at its end
    // would make it differ.
    ASSERT_TRUE(player.ExportRange(folder.Write("out.avi", std::string(1 << 20, 'x')), 3, 6));
    // Asking for up to nine lines makes a surplus frame show as well.
    EXPECT_EQ(Checksums("out.avi", "1,9"), Checksums("a.avi", "4,7"));
    EXPECT_EQ(Probe("stream=height,r_frame_rate,nb_frames", "out.avi"), "48,30/1,4");
    EXPECT_THAT(AsText(DecodeWithFfmpeg("a.avi")),
                testing::HasSubstr(std::string(AsText(DecodeWithFfmpeg("out.avi")))));
    player.CloseFile();
  }
}

TEST_F(ClipWriting, AnExportStartsAtAKeyFrameAndKeepsTheFlags) {
  const ClipShape stillPicture{64, 48, 14, "r=X*4:g=Y*4:b=N*lt(X\\,8)*16"};
  ASSERT_TRUE(player.OpenFile(MakeClip("a.avi", "-c:v msvideo1 -keyint_min 4", stillPicture)));
  ASSERT_EQ(Probe("packet=flags", "a.avi"), "K_ __ __ __ __ K_ __ __ __ __ K_ __ __ __");
  // Frame 7 builds on key frame 5, so the export begins there and holds 5 to 11, seven packets,
  // with the key at 10 still marked.
  ASSERT_TRUE(player.ExportRange(folder / "out.avi", 7, 11));
  EXPECT_EQ(Probe("packet=flags", "out.avi"), "K_ __ __ __ __ K_ __");
  EXPECT_EQ(Checksums("out.avi", "1,9"), Checksums("a.avi", "6,12"));
}

TEST_F(ClipWriting, AFailedExportHarmsNoFile) {
  ClipPlayer matte;
  ASSERT_TRUE(player.OpenFile(MakeClip("a.avi", kJpeg)) && matte.OpenFile(MakeClip("a.matte.avi", kJpeg)));
  player.SetMatte(&matte);
  folder.Write("old.avi", "old");
  // Hashing everything in the folder also reveals a file that a failed export left behind.
  const std::string before = folder.Run("md5sum *");
  // Another spelling of the open clip's own path, which must be recognised as the same file.
  EXPECT_FALSE(player.ExportRange(folder / R"(.\A.AVI)", 0, 3));
  EXPECT_FALSE(player.ExportRange(folder / "a.matte.avi", 0, 3));
  EXPECT_FALSE(player.ExportRange(folder / R"(none\out.avi)", 0, 3));
  // The clip's ten frames end at 9, so there is nothing to export and old.avi must stay.
  EXPECT_FALSE(player.ExportRange(folder / "old.avi", 10, 12));
  EXPECT_EQ(folder.Run("md5sum *"), before);
  player.SetMatte(nullptr);
}

}  // namespace
