// The stand-in host as a container of the built module.
#include "tests/support/operator/module_test.h"

namespace {

using ContainerTest = ModuleTest;

// The null window stands for the screen. Mapping both corners at once turns the screen box into
// the other window's client coordinates.
RECT BoxOf(HWND window, HWND relativeTo) {
  RECT box{};
  GetWindowRect(window, &box);
  MapWindowPoints(nullptr, relativeTo, reinterpret_cast<POINT*>(&box), 2);
  return box;
}

TEST_F(ContainerTest, FramesLieWhereAndAsDeepAsTheBrowserExpects) {
  standin::WriteSetting("FrameLeft", 0);
  standin::WriteSetting("FrameTop", 33);
  const HWND frame = OpenBrowser(), client = GetParent(frame);
  // Left 0 and top 33 come from the settings; the far corner at 830, 763 makes the frame 830 by
  // 730.
  const RECT asked{0, 33, 830, 763}, found = BoxOf(frame, client);
  EXPECT_TRUE(EqualRect(&asked, &found));
  EXPECT_EQ(ui::ClassOf(client), "MDIClient");
  EXPECT_EQ(GetParent(GetParent(host.MessageWindow())), client);

  const HWND dialog = ui::WaitForClass("#32770", frame);
  EXPECT_EQ(GetParent(GetParent(GetParent(dialog))), frame);
  // The dialog must follow a resize of its frame and still fill it exactly.
  ui::Act([frame] { MoveWindow(frame, 5, 5, 500, 400, TRUE); });
  RECT inside{};
  GetClientRect(frame, &inside);
  const RECT filled = BoxOf(dialog, frame);
  EXPECT_TRUE(EqualRect(&inside, &filled));
  CloseBrowser();
  EXPECT_TRUE(host.Frames().empty());
}

TEST_F(ContainerTest, ServesThePluginWithAndWithoutASite) {
  for (const auto siting : {standin::Siting::kWithoutSite, standin::Siting::kSited}) {
    host.LoadPlugin(siting);
    OpenBrowser();
    host.Open(WriteMessage("a.tms"));
    host.SaveAs(folder / "b.tms");
    host.EditProperties();
    EXPECT_THAT(ui::DismissEverything(), testing::IsEmpty());
    // A count above zero shows that the plug-in really holds the host before the unload. Unloading
    // each time gives the second siting a fresh module.
    EXPECT_GT(host.References(), 0);
    EXPECT_TRUE(UnloadModule());
  }
}

}  // namespace
