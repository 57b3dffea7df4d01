#include "framework/file.h"
#include "framework/scope.h"
#include "tests/media/clips/clips.h"
#include "tests/support/operator/module_test.h"
#include "tests/support/operator/module_threads.h"
#include "tests/support/process_load.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

class RenderTest : public ModuleTest {
 protected:
  void Stage(const std::string& clip, long frameBuffer = 0, SIZE size = {66, 48}) {
    LoadPlugin();
    host.Show(standin::ClipScene(clip, size.cx, size.cy), {}, frameBuffer);
  }
  standin::Picture Background(long frameBuffer = 0) { return host.StageOf(frameBuffer)->scene.background; }
  std::string LastRender() { return host.StageOf()->scene.nodes.at(0).properties["LastRender"]; }
  // Gives the thread of the object's handler, which reads the clip, once it has rendered frame 1.
  std::set<DWORD> StageWithItsReader(const std::string& clip) {
    LoadPlugin();
    const std::set<DWORD> before = ui::ModuleThreads();
    Stage(clip);
    host.Render(1);
    std::set<DWORD> reader;
    std::ranges::set_difference(ui::ModuleThreads(), before, std::inserter(reader, reader.end()));
    EXPECT_EQ(reader.size(), 1u);
    return reader;
  }
  // On a thread of the host's other than its interface thread.
  std::future<void> RenderOnItsOwnThread(long frame) {
    return std::async(std::launch::async, [this, frame] { host.Render(frame); });
  }
};

// The parameter is the option to import a file.
class RenderInForm : public RenderTest, public testing::WithParamInterface<long> {
 protected:
  RenderInForm() { standin::WriteSetting("Use1To1ForGraphicsImport", GetParam()); }
};
INSTANTIATE_TEST_SUITE_P(, RenderInForm, testing::Values(0, 1));

TEST_P(RenderInForm, AFrameReachesTheSceneOnceAtTheScenesSize) {
  const std::string clip = WriteClip(folder, "run.avi", kRaw32);
  Stage(clip);
  host.SetFrame(3);
  host.SetFrame(3);
  EXPECT_EQ(Background().At(33, 12), 0x497F3F3Cu);
  EXPECT_EQ(LastRender(), "3");
  if (GetParam())
    EXPECT_THAT(host.Calls("Scene.ImportFile"), ElementsAre(R"(Scene.ImportFile(8, "c:\JXBack.tga"))"));
  else
    EXPECT_THAT(host.Calls("Scene.SetBackgroundRGBA"), SizeIs(1));
  EXPECT_FALSE(PathExists(R"(c:\JXBack.tga)"));

  Stage(WriteClip(folder, "small.avi", kJpeg), 0, {400, 192});
  host.SetFrame(0);
  const standin::Picture fitted = Background();
  ASSERT_EQ(fitted.pixels.size(), 400u * 192);
  EXPECT_EQ(fitted.At(10, 96), 0xFFFFFFFF);
  EXPECT_NEAR(fitted.At(200, 48) >> 16 & 0xFF, 127, 10);
  EXPECT_NEAR(fitted.At(200, 48) >> 8 & 0xFF, 63, 10);
}

TEST_P(RenderInForm, AnotherThreadRendersWhileTheInterfaceThreadIsBlocked) {
  Stage(WriteClip(folder, "run.avi", kRaw24));
  for (const long frame : {1, 2}) {
    if (frame == 2) OpenBrowser();
    std::future<void> render;
    EXPECT_TRUE(host.Run([&] {
      render = std::async(std::launch::async, [&] { host.Render(frame); });
      return render.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    }));
    EXPECT_EQ(Background().At(0, 0), 0xFF000000 + 20 * frame);
  }
}

TEST_F(RenderTest, TwoRendersAtOnceKeepTheirOwnPictures) {
  Stage(WriteClip(folder, "a.avi", kRaw24, {.pixels = "r=0:g=0:b=N"}), 0, {330, 240});
  Stage(WriteClip(folder, "b.avi", kRaw24, {.pixels = "r=0:g=1:b=N"}), 1, {330, 240});
  const auto render = [this](uint32_t buffer) {
    for (uint32_t turn = 0; turn < 30; ++turn) {
      host.Render(turn % 10, buffer);
      ASSERT_EQ(Background(buffer).At(165, 120), 0xFF000000 | buffer << 8 | turn % 10);
    }
  };
  const std::future<void> other = std::async(std::launch::async, render, 1);
  render(0);
}

TEST_F(RenderTest, TheMatteDarkensTheFrameWhenThatIsAskedFor) {
  const std::string clip = WriteClip(folder, "run.avi", kRaw24, {.pixels = "r=200:g=255:b=0"});
  WriteClip(folder, "run.matte.avi", kRaw24, {.pixels = "r=0:g=0:b=128"});
  for (const long wanted : {0, 1}) {
    host.UnloadPlugin();
    standin::WriteSetting("LoadMatteFile", wanted);
    Stage(clip);
    host.Render(0);
    EXPECT_EQ(Background().At(5, 5), wanted ? 0xFF648000 : 0xFFC8FF00);
  }
}

TEST_F(RenderTest, WhatCannotBeShownLeavesLastRenderAlone) {
  const std::string clip = WriteClip(folder, "run.avi", kRaw24);
  folder.Run("head -c 40000 run.avi > cut.avi");
  RunFfmpeg(folder, "-f lavfi -i sine=d=1 -c:a pcm_s16le sound.avi");
  for (const std::string name : {"cut.avi", "sound.avi", "missing.avi", "run.avi"}) {
    Stage(folder / name);
    host.SetPlaying(0, name == "run.avi");
    host.Render(8);
    EXPECT_EQ(LastRender(), "") << name;
  }

  host.SetPlaying(0, false);
  const std::string obstacle = R"(c:\JXBack.tga)";
  CreateDirectory(obstacle.c_str(), nullptr);
  const ScopeExit remove([&] { RemoveDirectory(obstacle.c_str()); });
  host.Render(8);
  EXPECT_EQ(LastRender(), "8") << "after a file that could not be written";
  EXPECT_THAT(host.Imports(), IsEmpty());
}

// The clip stays open while the operator scrubs, so nobody can replace it then.
bool IsHeld(const std::string& path) { return !DeleteFile(path.c_str()) && PathExists(path); }

// OK in the options dialog stores the options and reads them again, each flag from its default, while the host may
// render on its own thread.
TEST_F(RenderTest, ARenderWhileTheOptionsAreStoredSeesThemWhole) {
  standin::WriteSetting("LoadMatteFile", 1);
  const std::string clip = WriteClip(folder, "run.avi", kRaw24, {.pixels = "r=200:g=255:b=0"});
  const std::string matte = WriteClip(folder, "run.matte.avi", kRaw24, {.pixels = "r=0:g=0:b=128"});
  constexpr uint32_t kWithMatte = 0xFF648000;
  Stage(clip);
  host.Render(0);
  ASSERT_EQ(Background().At(5, 5), kWithMatte);

  int renders = 0;
  host.BeforeCall(R"(Application.GetRegistry("Brindlecove", "LoadMatteFile")", [&] {
    RenderOnItsOwnThread(1).wait();
    ++renders;
    EXPECT_EQ(Background().At(5, 5), kWithMatte) << "a frame without its matte";
    EXPECT_TRUE(IsHeld(matte)) << "the matte was closed";
  });
  host.EditProperties();
  const HWND dialog = ui::WaitForWindow("Brindlecove Properties");
  ui::Click(dialog, IDOK);
  ui::WaitUntilClosed(dialog);
  ui::WaitUntilIdle();
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(LastRender(), "1");
  host.Render(2);
  EXPECT_EQ(Background().At(5, 5), kWithMatte);
  EXPECT_TRUE(IsHeld(clip));
}

// As a clip on a share that has gone: the reader of the clip is held. The render that waits for it gives up and says
// so, the next says so at once, and once the reader answers again the frames come as before.
TEST_F(RenderTest, ARenderGivesUpOnAClipThatDoesNotAnswer) {
  expectsModuleFailures = true;
  const auto frameShown = [&] { return Background().At(0, 0) - 0xFF000000; };
  const std::set<DWORD> reader = StageWithItsReader(WriteClip(folder, "run.avi", kRaw24));
  ASSERT_EQ(frameShown(), 20u);

  std::future<void> stuck, next;  // they end once the reader is let go
  {
    const ui::HeldThreads held(reader);
    stuck = RenderOnItsOwnThread(2);
    ASSERT_EQ(stuck.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the render waits for good";
    EXPECT_THAT(host.ModuleFailures(), ElementsAre(HasSubstr("The background clip gave no frame within 5 seconds")));
    next = RenderOnItsOwnThread(3);
    ASSERT_EQ(next.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_THAT(host.ModuleFailures(), Contains(HasSubstr("still being read for an earlier frame")));
    EXPECT_EQ(LastRender(), "1");
    EXPECT_EQ(frameShown(), 20u);
  }
  ui::Await("a frame again", [&] {
    host.Render(4);
    return LastRender() == "4";
  });
  EXPECT_EQ(frameShown(), 80u) << "the frame that was given up";
}

// Two renders at once take turns at the clip, and the second's wait for its turn counts towards its five seconds. The
// reader is held, as by a clip on a share that has gone, until the first render has waited half that time; it
// answers the first render, and is held again for the second. The times only shape the case: however they fall, the
// second render is bounded alike.
TEST_F(RenderTest, TheSecondOfTwoRendersAtOnceWaitsFiveSecondsInAll) {
  using namespace std::chrono_literals;
  expectsModuleFailures = true;
  const std::set<DWORD> reader = StageWithItsReader(WriteClip(folder, "run.avi", kRaw24));
  std::atomic<int> sized = 0;  // renders that have come to the grab
  host.BeforeCall("Size.Height", [&] { ++sized; });

  std::optional<ui::HeldThreads> heldReader(std::in_place, reader);
  std::atomic<DWORD> firstThread = 0;
  std::future<void> first = std::async(std::launch::async, [&] {
    firstThread = GetCurrentThreadId();
    host.Render(2);
  });
  ui::Await("the first render's grab", [&] { return sized == 1; });
  const auto start = std::chrono::steady_clock::now();
  std::future<void> second = RenderOnItsOwnThread(3);
  ui::Await("the second render's grab", [&] { return sized == 2; });
  std::this_thread::sleep_until(start + 2500ms);
  {
    // The first render cannot take its answer, and so keeps its turn, until the reader is held again.
    const ui::HeldThreads heldFirst({firstThread.load()});
    heldReader.reset();
    std::this_thread::sleep_for(200ms);
    heldReader.emplace(reader);
  }
  ASSERT_EQ(second.wait_for(60s), std::future_status::ready);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 6s) << "five, and one for the rest of the render";
  heldReader.reset();
  first.wait();
  EXPECT_THAT(host.ModuleFailures(), Contains(HasSubstr("The background clip")));
  ui::Await("a frame again", [&] {
    host.Render(4);
    return LastRender() == "4";
  });
}

// The host may let go of the handler while its reader is stuck; the reader is not killed, and keeps the module loaded
// until it ends.
TEST_F(RenderTest, AStuckReaderKeepsTheModuleUntilItEnds) {
  expectsModuleFailures = true;
  const std::set<DWORD> reader = StageWithItsReader(WriteClip(folder, "run.avi", kRaw24));
  std::future<void> stuck;
  {
    const ui::HeldThreads held(reader);
    stuck = RenderOnItsOwnThread(2);
    ASSERT_EQ(stuck.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    host.CloseMessage();
    host.UnloadPlugin();
    EXPECT_TRUE(GetModuleHandle(standin::kModuleName));
    EXPECT_TRUE(held.AllAlive());
  }
  EXPECT_TRUE(UnloadModule());
}

TEST_F(RenderTest, TheClipAndItsMatteStayOpenUntilTheHostReleasesTheHandler) {
  standin::WriteSetting("LoadMatteFile", 1);
  const std::string clip = WriteClip(folder, "run.avi", kRaw24), matte = WriteClip(folder, "run.matte.avi", kRaw24);
  Stage(clip);
  host.Render(1);
  host.Render(0);
  EXPECT_TRUE(IsHeld(clip));
  EXPECT_TRUE(IsHeld(matte));
  host.CloseMessage();
  EXPECT_TRUE(WaitUntil([&] { return !IsHeld(clip) && !IsHeld(matte); }));
}

// Frames in any order, from threads that change, the clip and its matte changing between them, and the release from
// the host's own thread.
TEST_F(RenderTest, EachRenderFollowsTheClipItsMatteAndTheCallingThread) {
  standin::WriteSetting("LoadMatteFile", 1);
  WriteClip(folder, "a.avi", kRaw24, {.pixels = "r=200:g=N:b=0"});
  WriteClip(folder, "b.avi", kRaw24, {.pixels = "r=0:g=N:b=50"});
  OpenBrowser();
  host.RenderByItself(false);
  host.Show({});
  const auto setClip = [&](const char* name) {
    List().Choose({name}, "Set Clip To Background");
    ui::WaitUntilIdle();
  };
  const auto renderOnItsOwnThread = [&](long frame) {
    std::async(std::launch::async, [&] { host.Render(frame); }).wait();
  };
  const auto middle = [&] {
    const standin::Picture background = Background();
    return background.At(background.width / 2, background.height / 2);
  };
  setClip("a.avi");

  const struct {
    std::function<void()> change;
    long frame;
    uint32_t pixel;
  } steps[] = {
      {[] {}, 7, 0xFFC80700},
      {[] {}, 3, 0xFFC80300},
      {[&] { WriteClip(folder, "a.matte.avi", kRaw24, {.pixels = "r=0:g=0:b=128"}); }, 5, 0xFF640300},
      {[&] { setClip("b.avi"); }, 5, 0xFF000532},
      {[&] { setClip("a.avi"); }, 9, 0xFF640500},
  };
  for (size_t step = 0; step < std::size(steps); ++step) {
    steps[step].change();
    if (step % 2)
      host.Render(steps[step].frame);
    else
      renderOnItsOwnThread(steps[step].frame);
    EXPECT_EQ(middle(), steps[step].pixel) << "step " << step;
  }
  host.Show({});
  EXPECT_TRUE(WaitUntil([&] { return !IsHeld(folder / "a.avi") && !IsHeld(folder / "a.matte.avi"); }));
}

TEST_F(RenderTest, AHandlersThreadEndsWhenTheHostReleasesIt) {
  LoadPlugin();
  standin::Scene scene = standin::ClipScene("");
  scene.nodes.resize(10, scene.nodes[0]);
  host.Show(scene);
  const int threads = CurrentProcessLoad().threads;
  host.CloseMessage();
  EXPECT_TRUE(WaitUntil([&] { return CurrentProcessLoad().threads <= threads - 10; }));
}

}  // namespace
