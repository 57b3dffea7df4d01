// Through the built module, as the operator exports and the host goes on meanwhile. The list shows the folder that
// the files are written into, so its watch follows every one of them.
#include <dlgs.h>

#include "bench/measure.h"
#include "framework/file.h"
#include "framework/text.h"
#include "media/clips/clip_export.h"
#include "media/clips/clip_player.h"
#include "media/clips/frame_file.h"
#include "media/tags/file_tags.h"
#include "resources/resource.h"
#include "tests/support/operator/module_test.h"
#include "tests/support/operator/module_threads.h"

namespace {

constexpr int kFrames = 300, kRounds = 3;  // the checks read the last round's files
// The floor writes no drafts, and no list and thumbnail pane follow its files.
constexpr double kFloorLimit = 2;

constexpr const char* kFfmpeg = "ffmpeg -v error -nostdin -threads 1 -filter_threads 1 ";

// Three ways to the same files, by turns, so that a change in the machine's load meets all three. Each run writes new
// files into a folder of its own, since new files cost the system far more than files written over. Each starts from
// the same disk: what the runs before it wrote is deleted and the deletion saved. Measured here, a writer of 300 new
// files beside 2.5 GB of files just written takes 1.1 to 1.5 s where after such a clearing it takes 0.13 to 0.2 s, and
// ffmpeg and a bare writer under Wine alike; the order of the runs decided the ratio.
struct Times {
  double ours = 1e9, peer = 1e9, floor = 1e9;
};

class Export : public ModuleTest {
 protected:
  void SetUp() override { MakeClip("run.avi", ""); }

  void MakeClip(const std::string& name, const std::string& filter) {
    folder.Run(
        Format("ffmpeg -v error -nostdin -f lavfi -i testsrc2=s=1280x720:r=30%s -frames:v %d -c:v mjpeg -q:v 3 %s",
               filter.c_str(), kFrames, name.c_str()));
  }

  Times Measure(bool withMatte, const std::string& peerInputs) {
    OpenBrowser();
    List().Choose({"run.avi"}, "Preview...");
    const HWND dialog = ui::WaitForWindow("Clip Preview");
    if (withMatte) ui::Click(dialog, IDC_CLIP_USE_MATTE);
    Times best;
    for (int round = 1; round <= kRounds; ++round) {
      const std::string peer = Format("peer%d", round);
      Settle();
      best.peer = std::min(best.peer, bench::BestOf(1, [&] {
                             folder.Run("mkdir " + peer + " && " + kFfmpeg + peerInputs + " -rle 0 -start_number 0 " +
                                        peer + "/take%05d.tga");
                           }));
      best.floor = std::min(best.floor, Floor(withMatte, Format("floor%d", round)));
      const std::string ours = Format("take%d", round);
      best.ours = std::min(best.ours, ExportOnce(dialog, ours));
      ui::Await("the list with the files", [&] { return RowsOf(ours) == kFrames; });
    }
    ui::Click(dialog, IDCANCEL);
    ui::WaitUntilIdle();
    folder.Run(Format("mkdir check && %s%s -rle 0 -start_number 0 check/take%%05d.tga", kFfmpeg, peerInputs.c_str()));
    return best;
  }

  // Files of the same size on the bench's own thread, as bare as the system lets them be written: each frame grabbed
  // into the memory of the one before, and as many of its bytes as the file holds written by one call into a file made
  // anew. It leaves out the turning of rows and the dropping of alpha.
  double Floor(bool withMatte, const std::string& into) {
    ClipPlayer clip, matte;
    EXPECT_TRUE(clip.OpenFile(folder / "run.avi"));
    if (withMatte) {
      EXPECT_TRUE(matte.OpenFile(folder / "run.matte.avi"));
      matte.SetMatteMode(MatteMode::kInvertedCopy);
      clip.SetMatte(&matte);
    }
    const imagekit::Size size = clip.FrameSize();
    const int depth = withMatte ? 32 : 24;
    const Bytes header = *TargaHeader(size, depth);
    Bytes file(header.size() + size.width * size.height * depth / 8);
    Settle();
    CreateDirectory((folder / into).c_str(), nullptr);
    return bench::BestOf(1, [&] {
      GrabbedFrame grabbed;
      for (int frame = 0; frame < kFrames; ++frame) {
        clip.SetCurrentFrame(frame);
        ASSERT_TRUE(clip.GrabFrame(grabbed, size.width, size.height, 4));
        std::copy_n(grabbed.pixels.begin(), file.size() - header.size(), file.begin() + header.size());
        std::optional<CFile> out = CFile::Open(folder / (into + Format("\\take%05d.tga", frame)), CFile::Mode::kCreate);
        ASSERT_TRUE(out && out->Write(file));
      }
    });
  }

  void Settle() { folder.Run("rm -rf peer* floor* take*.tga && sync"); }

  long RowsOf(const std::string& name) {
    return std::ranges::count_if(List().Names(), [&](const std::string& row) { return row.starts_with(name + "0"); });
  }

  // From the moment that the operator chose the files to the end of the export.
  double ExportOnce(HWND dialog, const std::string& name) {
    Settle();
    ui::Await("the list without the earlier files", [&] {
      return std::ranges::none_of(List().Names(), [](const std::string& row) { return row.starts_with("take"); });
    });
    ui::Click(dialog, IDC_CLIP_EXPORT);
    const HWND question = ui::WaitForWindow("Save As");
    ui::ChooseComboItem(question, cmb1, "TGA Sequence (*.tga)");
    const bench::Timer timer;
    ui::AnswerFileDialog(folder / name);
    ui::WaitUntilClosed(question);
    const HWND progress = ui::WaitForWindow("AVI Export Progress");
    ProbeTheHostUntil([progress] { return !IsWindow(progress); });
    return timer.Seconds();
  }

  // Every 50 ms, as a host's timer would ask.
  void ProbeTheHostUntil(const std::function<bool()>& done) {
    for (const bench::Timer timer; !done();) {
      ASSERT_LT(timer.Seconds(), 300) << "waited in vain";
      const bench::Timer answer;
      host.Run([] {});
      m_longestWait = std::max(m_longestWait, answer.Seconds());
      Sleep(50);
    }
  }

  // The lowest of the frames' PSNR against ffmpeg's, in decibels.
  double LowestPsnr(const std::string& filters) {
    return std::stod(folder.Run("ffmpeg -nostdin -i check/take%05d.tga -i " + Format("take%d", kRounds) +
                                "%05d.tga -lavfi '" + filters +
                                "psnr' -f null - 2>&1 | sed -n 's/.*min:\\([0-9.]*\\).*/\\1/p'"));
  }

  double m_longestWait = 0;
};

TEST_F(Export, Of300FramesAsTargaFiles) {
  const Times times = Measure(false, "-i run.avi");
  EXPECT_EQ(folder.Run("ls take3*.tga | wc -l; stat -c %s take300123.tga"), Format("%d\n2764818\n", kFrames));
  EXPECT_GT(LowestPsnr(""), 30) << "frames that differ from ffmpeg's";
  bench::ReportRatio("Export 300 frames of 1280 x 720 as Targa files", times.ours, "ffmpeg on one thread, -rle 0",
                     times.peer, 1.5);
  bench::ReportRatio("The same against a floor under Wine", times.ours, "a grab and a bare write of each", times.floor,
                     kFloorLimit);
  bench::ReportAmount("Longest wait of the host meanwhile, asking every 50 ms", m_longestWait * 1000, "ms", 100);
}

TEST_F(Export, Of300FramesWithTheirMatteAsTargaFiles) {
  MakeClip("run.matte.avi", ",hue=s=0");
  const Times times = Measure(true, "-i run.avi -i run.matte.avi -lavfi '[1]format=gray,negate[a];[0][a]alphamerge'");
  EXPECT_EQ(folder.Run("ls take3*.tga | wc -l; stat -c %s take300123.tga"), Format("%d\n3686418\n", kFrames));
  EXPECT_GT(LowestPsnr(""), 30) << "frames that differ from ffmpeg's";
  EXPECT_GT(LowestPsnr("[0]alphaextract[a];[1]alphaextract[b];[a][b]"), 30) << "alpha unlike ffmpeg's";
  bench::ReportRatio("Export the same with its matte", times.ours, "ffmpeg merging the inverted matte", times.peer,
                     1.5);
  bench::ReportRatio("The same against a floor under Wine", times.ours, "a grab and a bare write of each", times.floor,
                     kFloorLimit);
  bench::ReportAmount("Longest wait of the host with the matte", m_longestWait * 1000, "ms", 100);
}

// The list shows 20,000 messages beside the files that the export writes, and follows each file; the burst of notices
// has it describe the whole folder again, which only the interface's share of may hold the host. One message can be
// changed through a second link, of which the watch hears nothing, so that its new size shows that listing.
TEST_F(Export, Of300FramesIntoAShownFolderOf20000Messages) {
  constexpr int kMessages = 20'000, kSizeColumn = 1;
  WriteMessageInfoTag(WriteMessage("model.tms"), {"news", "Story"});
  folder.Run(
      Format("mkdir Outside; seq 0 %d | awk '{printf \"%%08d.tms\\n\", $1}' |"
             "xargs -n 500 sh -c 'tee \"$@\" < model.tms > /dev/null' sh; rm model.tms; ln 00000099.tms Outside",
             kMessages - 1));
  OpenBrowser();
  ui::Await("the rows",
            [&, list = List()] { return host.Run([&] { return ListView_GetItemCount(list); }) == kMessages + 2; });
  List().Choose({"run.avi"}, "Preview...");
  const HWND dialog = ui::WaitForWindow("Clip Preview");
  const std::string before = List().Row("00000099.tms")[kSizeColumn];
  folder.Run("head -c 5000 /dev/zero >> Outside/00000099.tms");
  const std::set<DWORD> threads = ui::ModuleThreads();

  const double seconds = ExportOnce(dialog, "take");
  ProbeTheHostUntil([&] {
    return RowsOf("take") == kFrames && List().Row("00000099.tms")[kSizeColumn] != before &&
           std::ranges::includes(threads, ui::ModuleThreads());
  });
  // What the last listing found is shown a slice at a time after its worker has ended.
  const bench::Timer afterwards;
  ProbeTheHostUntil([&] { return afterwards.Seconds() > 1; });
  ui::Click(dialog, IDCANCEL);
  EXPECT_EQ(folder.Run("ls take*.tga | wc -l"), Format("%d\n", kFrames));

  bench::ReportAmount("Export 300 frames into a shown folder of 20,000 messages", seconds, "s", 0);
  bench::ReportAmount("Longest wait of the host meanwhile and until listed", m_longestWait * 1000, "ms", 100);
}

}  // namespace
