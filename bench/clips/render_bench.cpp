// Through the built module, on a thread that is not the host's.
#include <gtest/gtest.h>

#include "bench/measure.h"
#include "standins/host/host.h"
#include "tests/support/process_load.h"
#include "tests/support/scratch.h"

namespace {

constexpr int kFrames = 30;

// The stand-in's own records would grow.
void RenderFrames(standin::Host& host, int count) {
  for (int turn = 0; turn < count; ++turn) {
    host.Render(turn % kFrames);
    ASSERT_EQ(host.Calls("Properties.Value(\"LastRender\") =").size(), 1u);
    host.ClearCalls();
    host.ClearImports();
  }
}

void MeasureRenders(const std::string& what, const std::string& clip) {
  standin::Host host;
  host.LoadPlugin();
  host.Show(standin::ClipScene(clip, 720, 486));
  RenderFrames(host, kFrames);

  const ProcessLoad before = CurrentProcessLoad();
  const bench::Timer timer;
  bench::ReportAmount(what + ": memory", bench::PeakMemoryGrowth([&] { RenderFrames(host, 1000); }), "MiB", 16);
  bench::ReportAmount(what + ": time", timer.Seconds(), "s", 0);
  const ProcessLoad after = CurrentProcessLoad();
  ASSERT_GT(before.handles, 0);
  bench::ReportAmount(what + ": more handles", after.handles - before.handles, "", 0.5);
  bench::ReportAmount(what + ": more threads", after.threads - before.threads, "", 0.5);
}

}  // namespace

TEST(Background, IsRendered1000Times) {
  const ScratchFolder folder;
  folder.Run(
      "ffmpeg -v error -nostdin -f lavfi -i testsrc2=s=720x486:r=30:d=1 -c:v mjpeg clip.avi && cp clip.avi "
      "clip.matte.avi");
  standin::RegisterModule(standin::ModulePath());
  standin::WriteSetting("LoadMatteFile", 1);
  for (const long asFile : {0, 1}) {
    standin::WriteSetting("Use1To1ForGraphicsImport", asFile);
    MeasureRenders(asFile ? "1,000 renders as files" : "1,000 renders as blocks", folder / "clip.avi");
  }
}
