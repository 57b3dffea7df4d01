#include "tests/browser/remote/tavrix_test.h"

using standin::Mishap;
using testing::ElementsAre;

namespace {

using TavrixListingTest = TavrixTest;

TEST_F(TavrixListingTest, ShowsRecordsAndSortsThemBelowTheFolders) {
  OpenStore();
  EXPECT_THAT(List().Row(".9"),
              ElementsAre(".9", "Zebra", "1/2/2004 9:05 AM", "Sports", "", "three", "", "", "", "", "eight"));
  List().Choose({}, "New Folder...");
  ui::Click(ui::WaitForWindow("Tavrix Folder"), IDOK);
  List().WaitForNames({".9", ".10", "New Folder"});

  // The two stills are chosen so that careless orders fail. By description "apple" (.10) comes
  // before "Zebra" (.9), which a byte order would turn round, and by ID .9 comes before .10, which
  // a text order would. The second click on "Modified" reverses the first. The folder stays on top
  // throughout.
  const std::pair<const char*, ui::Texts> clicks[] = {{"Description", {"New Folder", ".10", ".9"}},
                                                      {"ID", {"New Folder", ".9", ".10"}},
                                                      {"Modified", {"New Folder", ".10", ".9"}},
                                                      {"Modified", {"New Folder", ".9", ".10"}}};
  for (const auto& [column, order] : clicks) {
    List().ClickHeader(column);
    List().WaitForNames(order);
  }
}

TEST_F(TavrixListingTest, ThumbnailsShowInTheirColoursFreshAndFromTheCache) {
  // Red above, blue below.
  server.Put({".9", standin::Picture::Generate(96, 64, [](int, int y) { return y < 48 ? 0xFF0000 : 0x0000FF; })});
  for (int visit = 0; visit < 2; ++visit) {
    if (visit > 0) CloseBrowser();
    OpenStore();
    Pane().WaitForNames({".9", ".10"});
    const POINT middle = ui::CenterOf(Pane(), Pane().BoxOf(".9"));
    ui::Await("the thumbnail", [&] {
      const standin::Picture screen = host.Run([] { return standin::Capture(nullptr); });
      // The mask keeps the top three bits of each channel, so a red of 0xE0 to 0xFF passes while
      // green and blue stay below 0x20. That leaves room for losses in scaling and in the screen's
      // colours.
      return (screen.At(middle.x, middle.y - 28) & 0xE0E0E0) == 0xE00000 &&
             (screen.At(middle.x, middle.y + 28) & 0xE0E0E0) == 0x0000E0;
    });
  }
  // Two visits and one request: the second picture came from the cache.
  EXPECT_EQ(server.CountOf("ReceiveImage RGBA STILL TN 9"), 1);

  Pane().OpenMenu({".10"});
  EXPECT_THAT(ui::MenuItems(), testing::Not(testing::Contains("New Folder...")));
  ui::Screenshot("tavrix_view", Browser());
  ui::ChooseMenuItem("Edit Record...");
  EXPECT_EQ(ui::Text(ui::WaitForWindow("Tavrix Record Data"), IDC_DESCRIPTION), "apple");
}

TEST_F(TavrixListingTest, AsksForTheResolutionUntilItHasComeAndThenNoMore) {
  server.Arrange({"ResolutionQuery", Mishap::kStall, 4});
  Configure("Same", server.Address());
  Configure("Nowhere", "");
  OpenBrowser();
  Tree().Select({"Same"});
  WaitForCommands("ResolutionQuery", 1);
  List().Choose({}, "Save Canvas...");
  EXPECT_THAT(ui::AnswerMessageBox(), testing::HasSubstr("resolution"));

  Tree().Select({"Store"});
  List().WaitForNames({".9", ".10"});
  Tree().Select({"Same"});
  WaitForCommands("DBList", 2);
  // The two queries are the one that stalled and the one "Store" made. "Same" has the address of
  // "Store", so its second visit finds the resolution known. Waiting for the second DBList first
  // gives a third query the time to show up.
  EXPECT_EQ(server.CountOf("ResolutionQuery"), 2);

  Tree().Select({"Nowhere"});
  List().WaitForNames({});
  List().Choose({}, "Save Canvas...");
  EXPECT_THAT(ui::AnswerMessageBox(), testing::HasSubstr("resolution"));
}

TEST_F(TavrixListingTest, StalledListingEndsWithTheFolderOrTheBrowser) {
  OpenBrowser();
  const ui::Texts local = Tree().SelectedPath();
  const std::function<void()> waysOut[] = {[&] { Tree().Select(local); }, [&] { CloseBrowser(); }};
  int listings = 0;
  for (const auto& leave : waysOut) {
    server.Arrange({"ReceiveImage RGBA STILL TN", Mishap::kStall, 100});
    Tree().Select({"Store"});
    WaitForCommands("ReceiveImage", ++listings);
    // The listing is held at its first thumbnail, so .10 is not in the list yet.
    List().WaitForNames({".9"});
    leave();
    WaitForConnections(0);
  }
}

// The client's own tests shorten the silence; here it takes its full 30 s.
TEST_F(TavrixListingTest, AListingThatFallsSilentSaysSoAndKeepsWhatHasCome) {
  server.Arrange({"ReceiveImage RGBA STILL TN 10", Mishap::kStall, 100});
  OpenStore();
  EXPECT_EQ(ui::AnswerMessageBox(), "Could not list the whole folder, the Tavrix stopped answering");
  EXPECT_THAT(List().Names(), ElementsAre(".9", ".10"));
  EXPECT_THAT(Pane().Names(), ElementsAre(".9", ".10"));
  WaitForConnections(0);
}

TEST_F(TavrixListingTest, BrowserClosesWhileRecordsPourIn) {
  for (int number = 100; number < 190; ++number) server.Put({Format(".%d", number), picture});
  server.SplitReplies(2000, std::chrono::milliseconds(5));
  OpenBrowser();
  Tree().Select({"Store"});
  // With 92 stills on the server and the replies sent in slow pieces, the third query falls in the
  // middle of the listing.
  WaitForCommands("DBQuery", 3);
  CloseBrowser();
  WaitForConnections(0);
}

}  // namespace
