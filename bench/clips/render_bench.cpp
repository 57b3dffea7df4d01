// Through the built module, on a thread that is not the host's.
#include <gtest/gtest.h>

#include <numeric>

#include "bench/measure.h"
#include "framework/file.h"
#include "media/clips/clip_player.h"
#include "standins/host/host.h"
#include "tests/support/process_load.h"
#include "tests/support/scratch.h"

namespace {

constexpr int kWidth = 720, kHeight = 486, kFrames = 150;
// A Targa file of a frame: its header and the pixels.
constexpr size_t kTargaBytes = 18 + kWidth * kHeight * 4;

// The sources have no duration, so only the frame count ends them. The matte must be named after
// the clip, with .matte before the extension, as GrabFromOpenClip expects.
void WriteClipWithMatte(const ScratchFolder& folder, int frames) {
  const std::string source = "ffmpeg -v error -nostdin -f lavfi -i testsrc2=s=720x486:r=30,";
  const std::string coded = " -frames:v " + std::to_string(frames) + " -c:v mjpeg -q:v 3 -pix_fmt yuvj422p ";
  folder.Run(source + "noise=alls=6:allf=t" + coded + "clip.avi && " + source + "hue=s=0" + coded + "clip.matte.avi");
}

// Forwards, and then back to the first: a frame repeated at once would not be rendered again.
std::vector<int> ScrubbedFrames() {
  // Three frames would give 0 1 2 1 0. With 150 there are 299 entries, and the last frame, at
  // index 149 from either side, appears once.
  std::vector<int> frames(2 * kFrames - 1);
  for (int turn = 0; turn < kFrames; ++turn) frames[turn] = frames[2 * kFrames - 2 - turn] = turn;
  return frames;
}

// The stand-in's own records would grow.
void RenderFrames(standin::Host& host, const std::vector<int>& frames) {
  for (const int frame : frames) {
    host.Render(frame);
    // Exactly one record for each frame proves that the frame was really rendered. The calls are
    // cleared after every frame, or the second would already count two.
    ASSERT_EQ(host.Calls("Properties.Value(\"LastRender\") =").size(), 1u);
    host.ClearCalls();
    host.ClearImports();
  }
}

// Cycle(1000, 30) goes through frames 0 to 29 33 times and ends with 0 to 9.
std::vector<int> Cycle(int renders, int frames) {
  std::vector<int> cycle(renders);
  for (int turn = 0; turn < renders; ++turn) cycle[turn] = turn % frames;
  return cycle;
}

// Expects the module to be registered, its settings written and the clip to have at least 30
// frames.
void MeasureRenders(const std::string& what, const std::string& clip) {
  standin::Host host;
  host.LoadPlugin();
  host.Show(standin::ClipScene(clip, kWidth, kHeight));
  // Every frame is rendered once before the first reading, so that what is set up on first use
  // does not count as growth.
  RenderFrames(host, Cycle(30, 30));

  const ProcessLoad before = CurrentProcessLoad();
  const bench::Timer timer;
  bench::ReportAmount(what + ": memory", bench::PeakMemoryGrowth([&] { RenderFrames(host, Cycle(1000, 30)); }), "MiB",
                      16);
  bench::ReportAmount(what + ": time", timer.Seconds(), "s", 0);
  const ProcessLoad after = CurrentProcessLoad();
  // A reading of no handles at all would make the differences below meaningless.
  ASSERT_GT(before.handles, 0);
  // Counts are whole numbers, so 0.5 lies between no growth and a single handle or thread left
  // behind.
  bench::ReportAmount(what + ": more handles", after.handles - before.handles, "", 0.5);
  bench::ReportAmount(what + ": more threads", after.threads - before.threads, "", 0.5);
}

// A new object, which opens the clip at its first frame.
double Scrub(standin::Host& host, const std::string& clip, bool asFile) {
  host.UnloadPlugin();
  // Written between unloading and loading, so that the object that renders is created with the
  // setting already in place.
  standin::WriteSetting("Use1To1ForGraphicsImport", asFile);
  host.LoadPlugin();
  host.Show(standin::ClipScene(clip, kWidth, kHeight));
  const bench::Timer timer;
  RenderFrames(host, ScrubbedFrames());
  return timer.Seconds();
}

// Both clips are opened before the timer starts, so this is the cost of seeking, decoding and
// matting alone, without host or module.
double GrabFromOpenClip(const std::string& clip) {
  ClipPlayer player, matte;
  // Cutting the four characters of ".avi" turns clip.avi into clip.matte.avi.
  EXPECT_TRUE(player.OpenFile(clip) && matte.OpenFile(clip.substr(0, clip.size() - 4) + ".matte.avi"));
  player.SetMatte(&matte);
  GrabbedFrame grabbed;
  const bench::Timer timer;
  for (const int frame : ScrubbedFrames()) {
    player.SetCurrentFrame(frame);
    EXPECT_TRUE(player.GrabFrame(grabbed, kWidth, kHeight, 4));
  }
  return timer.Seconds();
}

// Writes a frame's worth of bytes as often as a scrub renders, each time into the same file made
// empty again. Filling the buffer and deleting the file stay outside the time.
double WriteBare(const std::string& path) {
  const Bytes bytes(kTargaBytes, 0x5A);
  const bench::Timer timer;
  for (size_t turn = 0; turn < ScrubbedFrames().size(); ++turn) {
    const UniqueHandle file(CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    EXPECT_TRUE(file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  }
  const double seconds = timer.Seconds();
  DeleteFile(path.c_str());
  return seconds;
}

}  // namespace

TEST(Background, IsRendered1000Times) {
  const ScratchFolder folder;
  WriteClipWithMatte(folder, 30);
  standin::RegisterModule(standin::ModulePath());
  standin::WriteSetting("LoadMatteFile", 1);
  // The same clip is rendered in both modes, and each round has a host of its own.
  for (const long asFile : {0, 1}) {
    standin::WriteSetting("Use1To1ForGraphicsImport", asFile);
    MeasureRenders(asFile ? "1,000 renders as files" : "1,000 renders as blocks", folder / "clip.avi");
  }
}

TEST(Background, IsScrubbedForwardsAndBack) {
  const ScratchFolder folder;
  WriteClipWithMatte(folder, kFrames);
  standin::RegisterModule(standin::ModulePath());
  standin::WriteSetting("LoadMatteFile", 1);
  const std::string clip = folder / "clip.avi";

  const int count = static_cast<int>(ScrubbedFrames().size());
  // Looping each input once more gives 300 frames, which the frame limit cuts to the 299 of a
  // scrub. The output is discarded, so ffmpeg pays for no writing.
  const std::string merge =
      "ffmpeg -v error -nostdin -threads 1 -filter_threads 1 -filter_complex_threads 1 -stream_loop 1 -i clip.avi "
      "-stream_loop 1 -i clip.matte.avi -filter_complex '[1]format=gray[a];[0][a]alphamerge' -pix_fmt bgra -f null "
      "-frames:v " +
      std::to_string(count) + " -";
  // By turns, so that a change in the machine's load meets every one; the best run of each counts.
  double ffmpeg = 1e9, grabs = 1e9, blocks = 1e9, files = 1e9, writes = 1e9;
  standin::Host host;
  for (int turn = 0; turn < 5; ++turn) {
    ffmpeg = std::min(ffmpeg, bench::BestOf(1, [&] { folder.Run(merge); }));
    grabs = std::min(grabs, GrabFromOpenClip(clip));
    blocks = std::min(blocks, Scrub(host, clip, false));
    files = std::min(files, Scrub(host, clip, true));
    writes = std::min(writes, WriteBare(folder / "bare.tga"));
  }

  const std::string what = "Scrub " + std::to_string(kFrames) + " frames and back with a matte";
  bench::ReportRatio(what + ", as blocks", blocks, "ffmpeg merging alpha, one thread", ffmpeg, 1.5);
  bench::ReportRatio(what + ", as blocks", blocks, "grabbing them from an open clip", grabs, 1.5);
  // Rendering as files is held against the blocks plus one plain write for each frame, so the
  // ratio shows what the file route costs beyond the disk.
  bench::ReportRatio(what + ", as files", files, "blocks, and a bare write of each", blocks + writes, 1.5);
}
