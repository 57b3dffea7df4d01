// Through the built module, as the operator exports and the host goes on meanwhile.
#include <dlgs.h>

#include "bench/measure.h"
#include "framework/file.h"
#include "framework/text.h"
#include "media/clips/clip_export.h"
#include "resources/resource.h"
#include "tests/support/operator/module_test.h"

namespace {

constexpr int kFrames = 300;

class Export : public ModuleTest {
 protected:
  // From the moment that the operator chose the files to the end of the export.
  double ExportAsTargaFiles(const std::string& clip) {
    OpenBrowser();
    List().Choose({clip}, "Preview...");
    const HWND dialog = ui::WaitForWindow("Clip Preview");
    ui::Click(dialog, IDC_CLIP_EXPORT);
    const HWND question = ui::WaitForWindow("Save As");
    ui::ChooseComboItem(question, cmb1, "TGA Sequence (*.tga)");
    const bench::Timer timer;
    ui::AnswerFileDialog(folder / "take");
    ui::WaitUntilClosed(question);
    const HWND progress = ui::WaitForWindow("AVI Export Progress");
    ProbeTheHostUntilClosed(progress);
    const double seconds = timer.Seconds();
    ui::Click(dialog, IDCANCEL);
    ui::WaitUntilIdle();
    return seconds;
  }

  // Every 50 ms, as a host's timer would ask.
  void ProbeTheHostUntilClosed(HWND window) {
    while (IsWindow(window)) {
      const bench::Timer answer;
      host.Run([] {});
      m_longestWait = std::max(m_longestWait, answer.Seconds());
      Sleep(50);
    }
  }

  double m_longestWait = 0;
};

TEST_F(Export, Of300FramesAsTargaFiles) {
  folder.Run(
      Format("ffmpeg -v error -nostdin -f lavfi -i testsrc2=s=1280x720:r=30 -frames:v %d -c:v mjpeg -q:v 3 "
             "run.avi",
             kFrames));
  const double peer = bench::BestOf(1, [&] {
    folder.Run("mkdir peer && ffmpeg -v error -nostdin -threads 1 -i run.avi -start_number 0 peer/take%05d.tga");
  });
  folder.Run("rm -r peer");
  folder.Run("mkdir alone");
  const double alone = bench::BestOf(1, [&] {
    ASSERT_TRUE(ExportClip({folder / "run.avi", false, {0, kFrames - 1}, folder / "alone\\take.tga"}));
  });
  folder.Run("rm -r alone");

  const double ours = ExportAsTargaFiles("run.avi");
  EXPECT_EQ(folder.Run("ls take*.tga | wc -l"), Format("%d\n", kFrames));
  const std::string lowestPsnr = folder.Run(
      "ffmpeg -nostdin -i run.avi -framerate 30 -start_number 0 -i take%05d.tga -lavfi '[0]setpts=N[a];[1]setpts=N[b];"
      "[a][b]psnr' -f null - 2>&1 | sed -n 's/.*min:\\([0-9.]*\\).*/\\1/p'");
  EXPECT_GT(std::stod(lowestPsnr), 30) << "frames that differ from ffmpeg's";
  bench::ReportRatio("Export 300 frames of 1280 x 720 as Targa files", ours, "ffmpeg on one thread", peer, 4);
  bench::ReportRatio("The same from the preview, beside the host", ours, "on the bench's own thread", alone, 1.5);
  bench::ReportAmount("Longest wait of the host meanwhile, asking every 50 ms", m_longestWait * 1000, "ms", 100);
}

}  // namespace
