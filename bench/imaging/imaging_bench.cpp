/*
 * Measures loading JPEG files reduced and fitting them into a thumbnail's box, in time against
 * vipsthumbnail over 200 files, and in memory for one picture far too large to hold decoded within
 * the limit.
 */
#include "bench/measure.h"
#include "framework/text.h"
#include "imagekit/jpeg.h"
#include "media/imaging/image_ex.h"
#include "tests/support/pictures/pictures.h"

namespace {

// Both steps get the same box. A 1920 x 1080 picture is limited by its width there: 100 / 1920
// makes the height about 56 of the 75.
void MakeThumbnail(const std::string& path) {
  constexpr imagekit::Size kBox{100, 75};
  CISImageEx image;
  ASSERT_EQ(image.LoadReduced(path, kBox), imagekit::kOk);
  ASSERT_EQ(image.ResizeToFit(kBox), imagekit::kOk);
}

TEST(Imaging, LoadAndFit) {
  constexpr int kFiles = 200;
  const ScratchFolder folder;
  folder.Run("convert -seed 1 -size 1920x1080 plasma: -blur 0x1 -quality 85 first.jpeg");
  const Bytes file = ReadBytes(folder / "first.jpeg");
  for (int i = 0; i < kFiles; ++i) folder.Write(Format("%d.jpg", i), file);

  const double ours = bench::BestOf(2, [&] {
    for (int i = 0; i < kFiles; ++i) MakeThumbnail(folder / Format("%d.jpg", i));
  });
  const double peer = bench::BestOf(2, [&] { folder.Run("VIPS_CONCURRENCY=1 vipsthumbnail -s 100x75 -o %s.v *.jpg"); });
  bench::ReportRatio("Load and fit 200 JPEG files of 1920 x 1080", ours, "vipsthumbnail", peer, 0.9);
}

TEST(Imaging, MemoryForAHugeJpeg) {
  using namespace imagekit;
  const ScratchFolder folder;
  const Image row = TestPicture({10'000, 1});
  // The step of 0 between rows makes the encoder read the one row 10,000 times, so the test never
  // holds the 300,000,000 bytes of the full picture either.
  const std::string path =
      folder.Write("huge.jpg", EncodeJPEG({row.Pixels().data(), 0, {10'000, 10'000}, PixelOrder::kRgb}).value());
  bench::ReportAmount("Load and fit a JPEG of 10,000 x 10,000", bench::PeakMemoryGrowth([&] { MakeThumbnail(path); }),
                      "MiB", 64);
}

}  // namespace
