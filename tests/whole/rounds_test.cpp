// Every kind of view and dialog, round after round in one process. BRINDLECOVE_ROUNDS says how many.
#include "browser/thumbnails/generation.h"
#include "standins/still_server/still_server.h"
#include "tests/browser/remote/orrelan_test.h"
#include "tests/whole/footprint.h"

namespace {

constexpr int kWarmUpRounds = 2;
constexpr char kStillsAddress[] = "127.0.2.1";
constexpr char kMessage[] = "00000001.tms";

void Cancel(const std::string& caption) {
  const HWND dialog = ui::WaitForWindow(caption);
  ui::Close(dialog);
  ui::WaitUntilClosed(dialog);
}

void Print(int round, const Footprint& footprint) {
  printf("round %d", round);
  for (const auto& [what, amount] : footprint) printf(", %s %lld", what.c_str(), static_cast<long long>(amount));
  puts("");
  fflush(stdout);
}

// Wine's caches and threads that are just ending move every count a little, so a small leak shows in a long run only.
// The module cannot free what stays behind each round, a font and 1.5 KiB of heap: Wine's address control keeps a font
// (the connection dialog), its clipboard 1 KiB for the first read of what the module put there (Block Copy), and its
// list box the tab stops (the still server's folder dialog); the run time keeps half a KiB at each unloading
// (unloading_test.cpp).
int64_t Allowance(const std::string& what, int rounds) {
  if (what == kHeapBytes) return (256 + 2 * rounds) << 10;
  if (what == kCommittedBytes) return 16 << 20;
  if (what == kTlsIndexes) return 0;
  return 16 + (what == kFonts ? rounds : 0);
}

class Rounds : public OrrelanTest {
 protected:
  Rounds() {
    standin::AddConnection(Format("Store^%s^Tavrix^^^Never Use Default^", kStillsAddress));
    WriteMessage(kMessage);
    CreateDirectory((folder / "To").c_str(), nullptr);
    folder.Run("ffmpeg -v error -f lavfi -i color=blue:160x90:10:5 -c:v rawvideo -pix_fmt bgr24 a.avi");
    hotSpot = MakeFileThumbnails(FileKind::kClip, folder / "a.avi").thumbnail->hotSpot;
  }

  void PlayRound() {
    // A server for each round, since it keeps the thread and the socket of every connection.
    standin::StillServer stills(kStillsAddress);
    stills.SetResolution(96, 64);
    stills.Put({".9", picture, "Zebra", {"Sports"}, "1/2/2004", "9:05:00"});
    OpenBrowser();
    VisitClip();
    VisitMessageDialogs();
    VisitTools();
    VisitOptions();
    VisitBlockDialog();
    VisitMachine();
    VisitStillServer();
    Unload();
  }

 private:
  void Visit(const ui::Texts& names, const std::string& command, const std::string& caption) {
    List().Choose(names, command);
    Cancel(caption);
    ui::WaitUntilIdle();
  }

  void VisitClip() {
    ui::Await("the clip to play in its thumbnail", [this] {
      const POINT middle = Pane().PointOf("a.avi");
      ui::ClickAt({middle.x - kThumbnailSize.width / 2 + hotSpot.left + 1,
                   middle.y - kThumbnailSize.height / 2 + hotSpot.top + 1});
      return !ui::VisibleWindows(Pane(), WC_STATIC).empty();
    });
    List().Choose({"a.avi"}, "Preview...");
    ui::Click(ui::WaitForWindow("Clip Preview"), IDC_CLIP_PLAY);
    Cancel("Clip Preview");
    host.Show(standin::ClipScene(folder / "a.avi", 160, 90));
    host.SetFrame(3);
    EXPECT_EQ(host.StageOf()->scene.nodes.at(0).properties["LastRender"], "3");
    host.Show(standin::TitleScene("Canvas"));
  }

  void VisitMessageDialogs() {
    Visit({kMessage}, "Message Info...", "Message Information");
    Visit({kMessage}, "Custom Properties...", "Custom Properties");
    Visit({kMessage}, "Save Canvas...", "Save Canvas");
    Visit({kMessage}, "Extract Graphics...", "Extract Graphics");
    ui::Texts node = Tree().SelectedPath();
    node.push_back("To");
    Tree().Choose(node, "Find Tamso Messages...");
    Cancel("Find Messages");
  }

  void VisitTools() {
    const std::pair<int, const char*> tools[] = {{ID_HELP_WINDOW, "Brindlecove Help"},
                                                 {ID_PRINT_CONTROL, "Brindlecove Print Control"}};
    for (const auto& [command, caption] : tools) {
      ui::ClickToolBarButton(Browser(), command);
      Cancel(caption);
    }
    host.Start([this] { standin::CallMethod(host.PluginObject(), "AboutBox"); });
    Cancel("About Brindlecove");
  }

  void VisitOptions() {
    ui::ClickToolBarButton(Browser(), ID_OPTIONS);
    const HWND options = ui::WaitForWindow("Brindlecove Properties");
    for (const auto& [tab, record] : {std::pair{"Favorites", "Favorite"}, {"FTP", "FTP Connection"}}) {
      ui::ChooseTab(options, tab);
      ui::Click(options, IDC_ADD);
      Cancel(record);
    }
    ui::ChooseTab(options, "General");
    Cancel("Brindlecove Properties");
  }

  void VisitBlockDialog() {
    CloseBrowser();
    OpenBrowser();
    Run({kMessage}, "Block Select");
    Visit({}, "Block Copy...", "Block Copy");
  }

  void VisitMachine() {
    Show(shows);
    Open(".0001");
    EXPECT_GT(CountOf("RETR .0001"), 0);
    Visit({".0001"}, "Show Fonts", "Fonts");
  }

  void VisitStillServer() {
    Tree().Select({"Store"});
    List().WaitForNames({".9"});
    Visit({}, "New Folder...", "Tavrix Folder");
    Visit({".9"}, "Edit Record...", "Tavrix Record Data");
    List().Choose({".9"}, "Set Background");
    WaitForCall("Scene.");
    ui::WaitUntilIdle();
  }

  void Unload() {
    CloseBrowser();
    host.CloseMessage();
    ASSERT_TRUE(UnloadModule()) << "the module stays loaded";
    EXPECT_EQ(host.References(), 0);
    host.ClearCalls();
    host.ClearImports();
    machine.ClearCommands();
  }

  PictureArea hotSpot;
  const standin::Picture picture = standin::Picture::Generate(96, 64, [](int x, int y) -> uint32_t { return x * y; });
};

TEST_F(Rounds, LeaveNothingBehind) {
  const char* const wanted = getenv("BRINDLECOVE_ROUNDS");
  const int rounds = wanted ? atoi(wanted) : 3;
  Footprint warm, last;
  for (int round = 1; round <= rounds; ++round) {
    ASSERT_NO_FATAL_FAILURE(PlayRound()) << "round " << round;
    last = host.Run(MeasureFootprint);
    Print(round, last);
    if (round == kWarmUpRounds) warm = last;
  }
  if (!kRuntimeCleanedUp) GTEST_SKIP() << kNoRuntimeCleanup;
  for (const auto& [what, amount] : warm)
    EXPECT_LE(last[what], amount + Allowance(what, rounds - kWarmUpRounds)) << what;
}

}  // namespace
