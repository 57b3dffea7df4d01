#include "framework/path.h"
#include "framework/text.h"
#include "resources/resource.h"
#include "tests/support/operator/module_test.h"

using namespace testing;

namespace {

using Frame = ModuleTest;

RECT BoxOf(HWND window) {
  RECT box{};
  GetWindowRect(window, &box);
  return box;
}

std::vector<long> Numbers(const RECT& box) { return {box.left, box.top, box.right, box.bottom}; }

TEST_F(Frame, OpensOnDriveCTheFirstTime) {
  ReopenBrowser();
  List().IndexOf("windows");
  EXPECT_EQ(standin::ReadSetting("LastOpenFolder"), standin::Setting("C:\\"));
  const RECT tree = BoxOf(Tree());
  EXPECT_EQ(tree.right - tree.left, 200);
  EXPECT_EQ(tree.bottom - tree.top, 100);
}

TEST_F(Frame, ComesBackAsItWasLeft) {
  folder.Write("Sub\\Sub\\inner.txt");
  const HWND frame = OpenBrowser();
  ui::Act([frame] { MoveWindow(frame, 30, 20, 700, 600, TRUE); });
  RECT tree = BoxOf(Tree());
  ui::DragMouse({tree.right + 2, tree.top + 50}, {tree.right + 62, tree.top + 50});
  ui::DragMouse({tree.left + 50, tree.bottom + 2}, {tree.left + 50, tree.top + 10});
  tree = BoxOf(Tree());
  EXPECT_EQ(tree.right - tree.left, 260);
  EXPECT_EQ(tree.bottom - tree.top, 100) << "no pane is dragged below its minimum";
  List().DoubleClick("Sub");
  ui::Await("the first folder",
            [&] { return standin::ReadSetting("LastOpenFolder") == standin::Setting(folder / "Sub"); });
  List().DoubleClick("Sub");
  List().WaitForNames({"inner.txt"});
  const RECT box = BoxOf(frame);

  CloseBrowser();
  EXPECT_EQ(Numbers(BoxOf(ReopenBrowser())), Numbers(box));
  EXPECT_EQ(Numbers(BoxOf(Tree())), Numbers(tree));
  List().WaitForNames({"inner.txt"});
}

TEST_F(Frame, FavoritesLeadToTheirFoldersWhileThoseExist) {
  folder.Write("News\\a.txt");
  const std::pair<std::string, std::string> favorites[] = {
      {"News", ToUpper(folder / "News") + '\\'}, {"Empty", ""}, {"News", "C:\\"}, {"Gone", folder / "Gone\\Msgs"}};
  standin::WriteSetting("FavoriteCount", 4);
  for (int number = 1; const auto& [alias, path] : favorites) {
    standin::WriteSetting(Format("FavoriteAlias_%d", number), alias);
    standin::WriteSetting(Format("Favorite_%d", number++), path);
  }
  const HWND frame = OpenBrowser("C:\\No\\Such\\Folder");
  EXPECT_THAT(List().Names(), IsEmpty());
  EXPECT_THAT(ui::ComboItems(frame, ID_FAVORITES), ElementsAre("News", "Gone"));

  ui::ChooseComboItem(frame, ID_FAVORITES, "News");
  List().WaitForNames({"a.txt"});
  ui::ChooseComboItem(frame, ID_FAVORITES, "Gone");
  ui::Await("the deepest folder", [&] { return Tree().SelectedText() == GetFileNameExt(folder.Path()); });
  EXPECT_THAT(List().Names(), ElementsAre("a.txt"));
  ui::ClickAt(Tree().PointOf(Tree().SelectedPath()));
  List().WaitForNames({"News"});
}

TEST_F(Frame, ListsTenConnectionsWithTheMachinesLast) {
  standin::WriteSetting("FTPConnectionCount", 12);
  for (int index = 0; index < 12; ++index) {
    const char* const type = index == 0 ? "Yes" : index == 3 ? "Orrelan" : index % 2 ? "Tavrix" : "Server";
    standin::WriteSetting(Format("FTPConnection_%d", index), Format("%d^127.0.0.2^%s^^", index, type));
  }
  OpenBrowser();
  EXPECT_THAT(Tree().Children(), ElementsAre(HasSubstr("C:"), "1", "2", "4", "5", "6", "7", "8", "9", "0", "3"));
}

std::vector<std::string> NamesIn(const standin::Scene& scene) {
  std::vector<std::string> names;
  for (const standin::Node& node : scene.nodes) names.push_back(node.name);
  return names;
}

// The host closes up its list at every deletion, so ours lie side by side in the scene, where a walk that did not
// allow for that would pass over every second one.
TEST_F(Frame, ClosingTakesOurObjectsOutOfEverySceneThatAnswers) {
  standin::Scene scene = standin::TitleScene("Title");
  for (int number = 1; number <= 6; ++number)
    scene.nodes.push_back(
        {.type = standin::kPrimitiveNode, .name = Format("Ours %d", number), .kind = "AVIBackground"});
  scene.nodes.push_back({.type = standin::kPrimitiveNode, .name = "Foreign"});
  const std::vector<std::string> all = NamesIn(scene), others{"Title", "Foreign"};

  // The canvas is frame buffer 0, so each walk of the closing is seen alone. Each failed walk is passed over quietly.
  for (const auto& [failing, onCanvas, onFrameBuffer, walksFailed] :
       {std::tuple("Application.ActiveCanvas", others, others, 1), {"Application.FrameBufferScene", others, all, 2}}) {
    ExpectDroppedFailures(walksFailed);
    OpenBrowser();
    host.Show(scene);
    host.Show(scene, {}, 1);
    host.ClearCalls();
    host.MakeFailing(failing);
    CloseBrowser();
    host.RestoreMembers();
    EXPECT_EQ(NamesIn(host.StageOf(0)->scene), onCanvas) << failing;
    EXPECT_EQ(NamesIn(host.StageOf(1)->scene), onFrameBuffer) << failing;
    EXPECT_THAT(host.Calls("Application.SetPropertyManager"),
                ElementsAre(EndsWith("= 0"), EndsWith("= 1"), EndsWith("= -1")));
  }
}

// A count below one visits nothing, however far below: the host's thread must come back.
TEST_F(Frame, ClosingAsksNoNodeOfASceneThatCountsNone) {
  standin::Scene scene = standin::TitleScene("Title");
  scene.nodes.push_back({.type = standin::kPrimitiveNode, .name = "Ours", .kind = "AVIBackground"});
  const std::vector<std::string> all = NamesIn(scene);
  for (const long claimed : {0L, -1L, LONG_MIN}) {
    scene.claimedNodeCount = claimed;
    OpenBrowser();
    host.Show(scene);
    host.ClearCalls();
    CloseBrowser();
    EXPECT_THAT(host.Calls("Scene.Node("), IsEmpty()) << claimed;
    EXPECT_EQ(NamesIn(host.StageOf(0)->scene), all) << claimed;
  }
}

}  // namespace
