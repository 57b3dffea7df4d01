/*
 * Plays generated clips in a CVideoFrame placed inside a visible popup window. One test compares
 * the frame numbers that the parent receives, the other reads pixels back from the window itself,
 * so both need the real windows that SetUp creates.
 */
#include "media/clips/video_frame.h"

#include "resources/messages.h"
#include "tests/media/clips/clips.h"
#include "tests/support/waiting.h"

using testing::ElementsAre;

namespace {

class PositionLog : public CWnd {
 public:
  PositionLog() { BindMessage(WM_VIDEOFRAME_POSITION, &PositionLog::OnPosition); }

  std::vector<int> positions;

 private:
  void OnPosition(int frame) { positions.push_back(frame); }
};

class VideoFrame : public ClipTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.Create(nullptr, {.style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, .rect = {0, 0, 200, 100}}));
    ASSERT_TRUE(video.Create(parent.Handle(), {0, 0, 200, 100}));
  }

  COLORREF Shown(int x, int y) const { return GetPixel(CClientDC(video.Handle()), x, y); }

  // Declared before video, so it is destroyed after its child.
  PositionLog parent;
  CVideoFrame video;
};

TEST_F(VideoFrame, StepsPlaysAndWrapsTellingItsParent) {
  const std::string path = MakeClip("a.avi", kJpeg, {.frames = 3});
  ASSERT_TRUE(video.OpenFile(path));
  // Six moves give five reports: PrevFrame wraps from 0 to 2, so LastFrame is already there and
  // sends nothing.
  video.PrevFrame();
  video.LastFrame();
  video.PrevFrame();
  video.FirstFrame();
  video.SetFrame(2);
  video.NextFrame();
  EXPECT_THAT(std::exchange(parent.positions, {}), ElementsAre(2, 1, 0, 2, 0));

  video.Play();
  ASSERT_TRUE(WaitUntil([&] { return parent.positions.size() >= 4; }));
  video.Stop();
  const size_t played = parent.positions.size();
  video.Send(WM_TIMER, 100);
  EXPECT_EQ(parent.positions.size(), played);
  // More frames may have arrived before Stop, so only the first four are compared.
  parent.positions.resize(4);
  EXPECT_THAT(parent.positions, ElementsAre(1, 2, 0, 1));

  video.Play();
  parent.DestroyWindow();
  EXPECT_FALSE(video.IsPlaying());
  EXPECT_TRUE(DeleteFile(path.c_str())) << "the clip goes with the window";
}

TEST_F(VideoFrame, PaintsUprightLetterboxedAndUnderItsMatte) {
  video.SetKeepAspect(true);
  ASSERT_TRUE(video.OpenFile(MakeClip("a.avi", kRaw24, {40, 40, 2, R"(r=200*lt(X\,20):g=255*lt(Y\,20):b=N*80)"})));
  // A clip of 40 x 40 in 200 x 100 is scaled by 2.5 to 100 x 100, so it covers x from 50 to 149.
  EXPECT_EQ(Shown(49, 10), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(Shown(50, 10), RGB(200, 255, 0));
  video.NextFrame();
  EXPECT_EQ(Shown(149, 90), RGB(0, 0, 80));
  EXPECT_EQ(Shown(150, 90), GetSysColor(COLOR_BTNFACE));

  ASSERT_TRUE(player.OpenFile(MakeClip("m.avi", kRaw24, {40, 40, 2, "r=0:g=0:b=128"})));
  video.SetMatte(&player);
  video.Repaint();
  // The matte's 128 scales each channel by 128/255: 200 becomes 100, 255 becomes 128 and 80
  // becomes 40.
  EXPECT_EQ(Shown(50, 10), RGB(100, 128, 40));

  video.SetFrame(-1);
  EXPECT_EQ(Shown(100, 50), RGB(64, 64, 64));
  ASSERT_TRUE(video.OpenFile(MakeClip("unknown.avi", "-c:v ffv1")));
  EXPECT_EQ(Shown(100, 50), RGB(192, 192, 192));
  video.CloseFile();
  EXPECT_EQ(Shown(100, 50), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
