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

TEST_F(Frame, ClosingTakesOurObjectsOutOfEverySceneThatAnswers) {
  standin::Scene scene = standin::TitleScene("Title");
  const size_t others = scene.nodes.size() + 1;
  scene.nodes.push_back({.type = standin::kPrimitiveNode, .name = "Foreign"});
  scene.nodes.push_back({.type = standin::kPrimitiveNode, .name = "Ours", .kind = "AVIBackground"});
  OpenBrowser();
  host.Show(scene);
  host.Show(scene, {}, 1);
  host.MakeFailing("Application.ActiveCanvas");
  CloseBrowser();
  EXPECT_EQ(host.StageOf(0)->scene.nodes.size(), others);
  EXPECT_EQ(host.StageOf(1)->scene.nodes.size(), others);
  EXPECT_THAT(host.Calls("Application.SetPropertyManager"),
              ElementsAre(EndsWith("= 0"), EndsWith("= 1"), EndsWith("= -1")));
}

}  // namespace
