#include "bench/measure.h"
#include "browser/thumbnails/generation.h"
#include "framework/file.h"
#include "framework/text.h"
#include "imagekit/jpeg.h"
#include "tests/browser/thumbnails/pane_support.h"

namespace {

class Thumbnails : public ModuleTest {
 protected:
  struct Times {
    double making, sorting, leaving, writing, cached, listing;
  };

  // The browser starts in the folder Empty, beside those that are measured.
  void Open() {
    folder.Write("Empty\\nothing.txt");
    OpenBrowser(folder / "Empty");
    m_tree = Tree();
    m_pane = Pane();
    m_parentPath = Tree().SelectedPath();
    m_parentPath.pop_back();
  }

  static std::string NameOf(int number) { return Format("%05d.jpg", number); }
  void Fill(const std::string& name, int count, ByteSpan jpeg) {
    for (int i = 0; i < count; ++i) folder.Write(name + '\\' + NameOf(i), jpeg);
  }

  // From selecting the folder to its last thumbnail, painted.
  double Visit(const std::string& name, int count) {
    ui::Texts path = m_parentPath;
    path.push_back(name);
    const HTREEITEM item = Tree().Item(path);
    const bench::Timer timer;
    host.Run([&] { TreeView_SelectItem(m_tree, item); });
    host.Run([] {});  // behind the tree's posted call, which fills the list and the pane
    m_listing = timer.Seconds();
    AwaitTimingAnswers([&] { return count == 0 || ImageIndexOf(m_pane, count - 1) >= kFirstOwnImage; });
    const double seconds = timer.Seconds();
    EXPECT_EQ(ListView_GetItemCount(m_pane), count);
    return seconds;
  }

  // The condition is tested on the host's thread, so a slow answer shows that the thread was held.
  void AwaitTimingAnswers(const std::function<bool()>& condition) {
    const bench::Timer total;
    for (bool done = false; !done && total.Seconds() < 120; Sleep(done ? 0 : 2)) {
      const bench::Timer answer;
      done = host.Run([&] { return UpdateWindow(m_pane), condition(); });
      m_longestHold = std::max(m_longestHold, answer.Seconds());
    }
  }

  double ReverseOrder(const std::string& firstName) {
    const HWND list = List();
    const bench::Timer timer;
    host.Run([&] {
      NMLISTVIEW click{{list, 0, LVN_COLUMNCLICK}};
      SendMessage(GetParent(list), WM_NOTIFY, 0, PackParameter(&click));
    });
    AwaitTimingAnswers([&] {
      char name[MAX_PATH] = "";
      ListView_GetItemText(m_pane, 0, 0, name, sizeof name);
      return name == firstName;
    });
    return timer.Seconds();
  }

  Times Measure(const std::string& name, int count) {
    Times times{.making = Visit(name, count), .sorting = ReverseOrder(NameOf(count - 1))};
    ReverseOrder(NameOf(0));
    const bench::Timer timer;
    times.leaving = Visit("Empty", 0);
    AwaitTimingAnswers([&] { return PathExists(folder / (name + "\\JXCache.dat")); });
    times.writing = timer.Seconds();
    times.cached = Visit(name, count);
    times.listing = m_listing;
    Visit("Empty", 0);
    return times;
  }

  HWND m_tree = nullptr, m_pane = nullptr;
  ui::Texts m_parentPath;
  double m_listing = 0, m_longestHold = 0;
};

TEST_F(Thumbnails, OfLargeJpegs) {
  folder.Run("convert -seed 1 -size 1920x1080 plasma: -blur 0x1 -quality 85 first.jpeg");
  Fill("Large", 200, ReadBytes(folder / "first.jpeg"));
  // The same coefficients, coded progressively: their thumbnails come from the DC scans alone.
  folder.Run("jpegtran -progressive -outfile progressive.jpeg first.jpeg");
  Fill("Progressive", 200, ReadBytes(folder / "progressive.jpeg"));
  Open();
  const Times ours = Measure("Large", 200);
  const double peer =
      bench::BestOf(2, [&] { folder.Run("VIPS_CONCURRENCY=1 vipsthumbnail -s 100x75 -o %s.v Large/*.jpg"); });
  bench::ReportRatio("Thumbnails of 200 JPEG files of 1920 x 1080", ours.making, "vipsthumbnail", peer, 0.9);
  bench::ReportRatio("The same from the cache", ours.cached, "the first visit", ours.making, 0.1);
  bench::ReportRatio("Of that, filling the list and the pane", ours.listing, "the first visit", ours.making, 0);

  const double progressive = Visit("Progressive", 200);
  const double progressivePeer =
      bench::BestOf(2, [&] { folder.Run("VIPS_CONCURRENCY=1 vipsthumbnail -s 100x75 -o %s.v Progressive/*.jpg"); });
  bench::ReportRatio("The same files, coded progressively", progressive, "vipsthumbnail", progressivePeer, 0);
}

// The same picture under 20 names: a plasma of 6000 x 6000, coded as LZW strips and as plain BMP rows of 108 MB.
TEST_F(Thumbnails, OfLargeTiffAndBmpFiles) {
  constexpr int kCount = 20;
  folder.Run("convert -limit thread 1 -seed 1 -size 1500x1500 plasma: -resize 400% -type TrueColor BMP3:first.bmp");
  folder.Run("convert -limit thread 1 first.bmp -compress LZW first.tif");
  for (const std::string kind : {"tif", "bmp"}) {
    folder.Run("mkdir " + kind);
    for (int i = 0; i < kCount; ++i)
      folder.Run(Format("ln first.%s %s/%05d.%s", kind.c_str(), kind.c_str(), i, kind.c_str()));
  }
  Open();
  struct Kind {
    const char *extension, *name;
    double limit;
  };
  for (const auto& [kind, what, limit] : {Kind{"tif", "TIFF", 1.5}, Kind{"bmp", "BMP", 1}}) {
    double ours = 0;
    const double memory = bench::PeakMemoryGrowth([&] { ours = Visit(kind, kCount); });
    Visit("Empty", 0);
    // One file to a run: its loader for BMP, ImageMagick's, runs out of pixel cache after a few large files.
    const double peer = bench::BestOf(2, [&] {
      folder.Run(
          Format("for f in %s/*.%s; do VIPS_CONCURRENCY=1 vipsthumbnail -s 100x75 -o %%s.v.jpg $f; done", kind, kind));
    });
    bench::ReportRatio(Format("Thumbnails of %d %s files of 6000 x 6000", kCount, what), ours, "vipsthumbnail", peer,
                       limit);
    bench::ReportAmount(Format("The visit's memory, %s", what), memory, "MiB", 64);
  }
}

// The peak resident memory of a program of the peers, on one thread, in MiB.
double PeakOfPeer(const ScratchFolder& folder, const std::string& command) {
  const std::string report =
      folder.Run("VIPS_CONCURRENCY=1 /usr/bin/time -v " + command + " 2>&1 >/dev/null | grep 'Maximum resident'");
  return LeadingInteger(report.substr(report.find(':') + 1)) / 1024.0;
}

TEST_F(Thumbnails, OfALargeRunCodedTarga) {
  folder.Write("Targa\\large.tga", LargeRunCodedTarga());
  Open();
  double ours = 0;
  const double memory = bench::PeakMemoryGrowth([&] { ours = Visit("Targa", 1); });
  EXPECT_TRUE(ShowsTestPicture(ToImage(PictureOf(m_pane, 0)), 24));
  Visit("Empty", 0);
  // Through ImageMagick, which reads the whole picture.
  const std::string vips = "vipsthumbnail -s 100x75 -o %s.v.jpg Targa/large.tga";
  const double peer = bench::BestOf(2, [&] { folder.Run("VIPS_CONCURRENCY=1 " + vips); });
  bench::ReportRatio("Thumbnail of a 1.9 MB run-coded Targa, 9000 x 9000", ours, "vipsthumbnail", peer, 1);
  bench::ReportAmount("Its memory", memory, "MiB", 64);
  bench::ReportAmount("vipsthumbnail's peak for it", PeakOfPeer(folder, vips), "MiB", 0);
}

// A flat picture of 18,000 x 18,000 with a palette, interlaced: 315 KB as vips writes it, and 309 MiB whole. The pane
// lists no PNG file, but makes an image's thumbnail from whatever its content is.
TEST_F(Thumbnails, OfALargeInterlacedPng) {
  folder.Run(
      "vips black flat.v 18000 18000 && "
      "vips pngsave flat.v interlaced.png --interlace --palette --compression 9 --filter none && rm flat.v");
  const std::string path = folder / "interlaced.png";
  ASSERT_EQ(ReadBytes(path).size(), 315'508u);
  double ours = 0;
  const double memory = bench::PeakMemoryGrowth(
      [&] { ours = bench::BestOf(2, [&] { ASSERT_TRUE(MakeFileThumbnails(FileKind::kImage, path).thumbnail); }); });
  double peerMemory = 0;
  const double peer = bench::BestOf(2, [&] {
    peerMemory = LeadingInteger(folder.Run("{ /usr/bin/time -f %M env VIPS_CONCURRENCY=1 vipsthumbnail -s 100x75 "
                                           "-o %s.v.jpg interlaced.png; } 2>&1")) /
                 1024.0;
  });
  bench::ReportRatio("Thumbnail of an interlaced PNG of 18,000 x 18,000", ours, "vipsthumbnail", peer, 1);
  bench::ReportAmount("Its memory", memory, "MiB", 64);
  bench::ReportAmount("vipsthumbnail's peak for it", peerMemory, "MiB", 0);
}

TEST_F(Thumbnails, OfManyFiles) {
  Fill("Few", 1000, PlainJpeg(0x336699));
  Fill("Many", 5000, PlainJpeg(0x336699));
  Open();
  const Times few = Measure("Few", 1000), many = Measure("Many", 5000);
  const std::pair<const char*, double Times::*> steps[] = {
      {"making", &Times::making},         {"sorting", &Times::sorting},
      {"leaving", &Times::leaving},       {"writing the cache", &Times::writing},
      {"from the cache", &Times::cached}, {"of that, filling list and pane", &Times::listing}};
  for (const auto& [what, step] : steps)
    bench::ReportRatio(Format("5,000 thumbnails: %s", what), many.*step, "1,000 thumbnails", few.*step, 6);
  bench::ReportAmount("Longest hold of the interface while they arrive", m_longestHold * 1000, "ms", 100);
}

TEST_F(Thumbnails, OfAHugeJpeg) {
  using namespace imagekit;
  const Image row = TestPicture({10'000, 1});
  Fill("Huge", 1, EncodeJPEG({row.Pixels().data(), 0, {10'000, 10'000}, PixelOrder::kRgb}).value());
  Open();
  bench::ReportAmount("Thumbnail of a JPEG of 10,000 x 10,000", bench::PeakMemoryGrowth([&] { Visit("Huge", 1); }),
                      "MiB", 64);
  // The library keeps every coefficient of a progressive picture until its last scan, whatever the scale.
  folder.Run("jpegtran -progressive -outfile progressive.jpeg Huge/" + NameOf(0));
  Fill("Progressive", 1, ReadBytes(folder / "progressive.jpeg"));
  bench::ReportAmount("The same, progressive", bench::PeakMemoryGrowth([&] { Visit("Progressive", 1); }), "MiB", 64);
}

}  // namespace
