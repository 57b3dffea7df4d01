// The tree's remote nodes, the rows, and the commands that change a server's folders.
#include "framework/scope.h"
#include "tests/browser/remote/orrelan_test.h"
#include "tests/support/name_server.h"

using testing::ElementsAre;
using testing::IsEmpty;
using ui::Texts;

TEST_F(OrrelanTest, ShowsDrivesFoldersAndRowsAndSortsThem) {
  drives.Write("A/never probed");
  drives.Write("F/x");
  drives.Write("D/SHOWS/SUB/x");
  drives.Write("D/SHOWS/big.dat", Bytes(1 << 20));
  drives.Write("D/SHOWS/.0002", machine_files::Build(machine_files::Message{" Weather ", "rain "}));
  // Three distinct dates leave the sort by Modified one order: big.dat, .0002, .0001. SUB keeps
  // the time at which this test made it, the newest of all, so only a rule that puts folders
  // before files can bring it first.
  drives.Run(
      "cd D/SHOWS; touch -d '2003-03-04 12:00' .0001; touch -d '1999-12-30 12:00' big.dat;"
      "touch -d '2000-01-02 12:00' .0002");
  Show(shows);
  EXPECT_THAT(Tree().Children({"Machine"}), ElementsAre("D", "F"));
  EXPECT_THAT(List().Headers(), ElementsAre("Name", "Type", "Description", "Size", "Modified", "Info 1", "Info 2"));
  EXPECT_THAT(List().Names(), ElementsAre("SUB", ".0001", ".0002", "big.dat"));
  // Sizes are shown in KB: 1 << 20 bytes make 1,024 KB, and a short message still counts as 1 KB.
  // A folder's cell holds one space.
  EXPECT_THAT(List().Column(3), ElementsAre(" ", "1 KB", "1 KB", "1,024 KB"));
  EXPECT_THAT(List().Row(".0001"),
              ElementsAre(".0001", testing::_, "Opener", "1 KB", testing::StartsWith("03/04/2003"), "", ""));

  // Only picked rows are filled in, so .0001 stays blank. The spaces around " Weather " and after
  // "rain " are trimmed on the way to the cells.
  Run({"SUB", ".0002"}, "Get Extra Info");
  EXPECT_THAT(List().Column(5), ElementsAre("", "", "Weather", ""));
  EXPECT_THAT(List().Column(6), ElementsAre("", "", "rain", ""));
  List().OpenMenu({".0001"});
  EXPECT_THAT(ui::EnabledMenuItems(),
              ElementsAre("Copy", "Delete", "New Folder", "Get Extra Info", "Show Fonts", "Save Canvas..."));
  ui::Screenshot("machine_view", Browser());
  ui::CloseMenu();
  EXPECT_EQ(host.Run([list = List()] { return ListView_EditLabel(list, 1); }), nullptr);

  // The list starts out sorted by name, so the first click on that header reverses it, and the
  // folder moves to the end with the rest.
  List().ClickHeader("Name");
  List().WaitForNames({"big.dat", ".0002", ".0001", "SUB"});
  List().ClickHeader("Modified");
  List().WaitForNames({"SUB", "big.dat", ".0002", ".0001"});
  Open("SUB");
  List().WaitForNames({"x"});
  EXPECT_EQ(Tree().SelectedText(), "SUB");
}

TEST_F(OrrelanTest, OpensAFolderThatIsYoungerThanTheTree) {
  Show(shows);
  // The way to SHOWS led through D before LATE existed. Selecting D again must list the new row,
  // and opening it must work although the tree first read D without it.
  drives.Write("D/LATE/x");
  Show({"Machine", "D"});
  Open("LATE");
  List().WaitForNames({"x"});
}

TEST_F(OrrelanTest, AConnectionNodeShowsNothingAndTakesNoCommand) {
  Configure({"Other", "127.0.4.1", kOrrelanType});
  Show(shows);
  // D/SHOWS was the last folder shown, so a command that still acted on it would appear in the
  // emptied log. The commands below go straight to the list's window, past the menu and its greyed
  // items.
  machine.ClearCommands();
  Show({"Other"});
  EXPECT_THAT(List().Names(), IsEmpty());
  for (const int command : {ID_NEW_FOLDER, ID_SAVE_CANVAS, ID_PASTE, ID_COPY, ID_DELETE}) {
    ui::Act([list = List(), command] { SendMessage(list, WM_COMMAND, command, 0); });
    ui::WaitUntilIdle();
  }
  EXPECT_THAT(machine.Commands(), IsEmpty());
}

TEST_F(OrrelanTest, ANodeWhoseListingFailsCanBeExpandedAgain) {
  OpenBrowser();
  const std::pair<Texts, const char*> failures[] = {
      {{"Machine"}, "PWD"}, {{"Machine"}, "CWD F/"}, {{"Machine", "D"}, "LIST"}};
  for (const auto& [node, command] : failures) {
    // A script stays in force until it is cleared. Left in place, the hang-up at PWD would stop
    // the third case before it reached the LIST of D.
    machine.ClearScripts();
    machine.On(command, [](MachineConnection& client) { client.HangUp(); });
    Expand(node);
    EXPECT_THAT(Tree().Children(node), ElementsAre(R"(\\\\)")) << command;
    EXPECT_FALSE(TreeView_GetItemState(Tree(), Tree().Item(node), TVIS_EXPANDED) & TVIS_EXPANDED) << command;
  }
  machine.ClearScripts();
  Show(shows);
  EXPECT_THAT(List().Names(), ElementsAre(".0001"));
}

TEST_F(OrrelanTest, MakesAndDeletesFoldersOnAMachine) {
  for (const char* name : {"NEWS", "NEWS1", "NEWS3", "OLD.V2/SUB"}) drives.Write(Format("D/SHOWS/%s/x", name));
  Show(shows);
  List().Choose({"NEWS3"}, "Delete");
  Answer(IDYES);
  Expand(shows);
  EXPECT_THAT(Tree().Children(shows), ElementsAre("NEWS", "NEWS1", "OLD.V2"));

  List().Choose({}, "New Folder");
  const HWND dialog = ui::WaitForWindow("New Orrelan Folder");
  for (const auto& [name, refusal] : {std::pair(" ", "Please enter a folder name"), {"../UP", "Invalid folder name"}}) {
    ui::SetText(dialog, IDC_ORRELAN_FOLDER_NAME, name);
    ui::Click(dialog, IDOK);
    EXPECT_EQ(ui::AnswerMessageBox(), refusal);
  }
  // The blanks are trimmed, and since NEWS and NEWS1 are both taken, the new folder becomes NEWS2.
  ui::SetText(dialog, IDC_ORRELAN_FOLDER_NAME, " NEWS ");
  ui::Screenshot("new_machine_folder", dialog);
  ui::Click(dialog, IDOK);
  List().WaitForNames({"NEWS", "NEWS1", "NEWS2", "OLD.V2", ".0001"});

  List().Choose({"NEWS", "OLD.V2"}, "Delete");
  // No skips NEWS alone, and the command goes on to ask about OLD.V2. Answer() also waits for the
  // browser to be idle, so it is kept for the command's last box.
  ui::AnswerMessageBox(IDNO);
  EXPECT_EQ(Answer(IDYES), "Remove folder OLD.V2 and all its contents ?");
  EXPECT_THAT(List().Names(), ElementsAre("NEWS", "NEWS1", "NEWS2", ".0001"));
  EXPECT_THAT(Tree().Children(shows), ElementsAre("NEWS", "NEWS1", "NEWS2"));
  EXPECT_EQ(drives.Run("ls D/SHOWS"), "NEWS\nNEWS1\nNEWS2\n");
}

TEST_F(OrrelanTest, ARefusalIsReportedAndACancelIsNot) {
  for (const char* name : {"a", "b", "c"}) drives.Write(Format("D/SHOWS/%s.dat", name));
  Show(shows);
  machine.Answer("DELE .0001", "550 In use.");
  Stall("DELE b.dat");
  List().Choose({".0001", "a.dat", "b.dat", "c.dat"}, "Delete");
  EXPECT_EQ(ui::AnswerMessageBox(), "Failure deleting D/SHOWS/.0001");
  CancelAt("DELE b.dat");
  ui::WaitUntilIdle();
  // Of the four picked files a.dat and c.dat are gone, so neither the refusal of .0001 nor the
  // cancel at b.dat keeps the others from being deleted.
  EXPECT_THAT(List().Names(), ElementsAre(".0001", "b.dat"));

  machine.Answer("MKD", "550 Full.");
  List().Choose({}, "New Folder");
  const HWND dialog = ui::WaitForWindow("New Orrelan Folder");
  ui::SetText(dialog, IDC_ORRELAN_FOLDER_NAME, "NEWS");
  ui::Click(dialog, IDOK);
  EXPECT_EQ(Answer(), "Failure creating D/SHOWS/NEWS");
  EXPECT_THAT(List().Names(), ElementsAre(".0001", "b.dat"));
}

TEST_F(OrrelanTest, BrowsesRenamesAndDeletesOnAnOrdinaryServer) {
  const Vsftpd server;
  server.Files().Run(
      "mkdir -p 'pub/New Folder' kept; echo k >kept/k; cd pub; echo 1 >NEWS; echo 2 >news; ln -s ../kept link");
  Configure(server);
  const Texts pub = {"Server", "pub"};
  Show(pub);
  Expand(pub);
  Run({}, "New Folder");
  List().Choose({"New Folder"}, "Rename");
  List().FinishLabelEdit("Today");
  List().IndexOf("Today");
  EXPECT_THAT(Tree().Children(pub), testing::UnorderedElementsAre("Today", "link", "New Folder (1)"));

  for (const auto& [name, refusal] : {std::pair("NEWS", "NEWS already exists"), {"../out", "Invalid file name"}}) {
    List().Rename("news", name);
    EXPECT_EQ(Answer(), refusal);
  }
  // A link goes alone, as a file does, and unasked.
  List().Choose({"link", "news", "New Folder (1)"}, "Delete");
  EXPECT_EQ(Answer(IDNO), "Remove folder New Folder (1) and all its contents ?");
  EXPECT_THAT(ui::DismissEverything(), ElementsAre());
  EXPECT_THAT(List().Names(), ElementsAre("Today", "New Folder (1)", "NEWS"));
  // LC_ALL=C sorts by byte, which puts NEWS before New Folder (1). The 1 shows that the refused
  // rename did not overwrite NEWS, and the k that deleting the link left its target alone.
  EXPECT_EQ(server.Files().Run("LC_ALL=C ls pub; cat pub/NEWS kept/k"), "NEWS\nNew Folder (1)\nToday\n1\nk\n");

  // The file goes behind the browser's back, so the server has to refuse the rename, and the row
  // must return to its old name.
  server.Files().Run("rm pub/NEWS");
  List().Rename("NEWS", "gone");
  EXPECT_EQ(Answer(), "Failure renaming pub/NEWS");
  EXPECT_THAT(List().Names(), ElementsAre("Today", "New Folder (1)", "NEWS"));
}

TEST_F(OrrelanTest, TheBrowserMayCloseInTheMiddleOfAnything) {
  drives.Write("D/SHOWS/z.dat");
  const std::pair<const char*, std::function<void()>> cases[] = {{"LIST", [&] { Tree().Expand(shows); }},
                                                                 {"LIST",
                                                                  [&] {
                                                                    Tree().Select({"Machine", "D"});
                                                                  }},
                                                                 {"RETR .0001", [&] { List().DoubleClick(".0001"); }},
                                                                 {"DELE .0001", [&] {
                                                                    List().Choose({".0001", "z.dat"}, "Delete");
                                                                  }}};
  for (const auto& [command, begin] : cases) {
    // The order matters. Old scripts go first so that Show can work, and Show reopens the browser
    // that the previous pass closed. Stall then empties the log, so the logins counted below start
    // with begin().
    machine.ClearScripts();
    Show(shows);
    Stall(command);
    machine.On("RETR", [](MachineConnection& client) {
      client.Reply("150 Here.") && client.OpenData() && client.SendData("half");
    });
    begin();
    WaitFor(command);
    host.Start([this] { host.CloseFrames(); });
    ui::WaitUntilIdle();
    EXPECT_THAT(host.Frames(), IsEmpty()) << command;
    EXPECT_EQ(CountOf("USER op"), 1) << command;
  }
  EXPECT_THAT(host.Calls("Application.ReadOrrelan"), IsEmpty());
}

// A machine given by its name, which the resolver is slow to find: the host goes on meanwhile, asked every 50 ms as its
// timers would, and the name is used once it is found.
TEST_F(OrrelanTest, AMachineGivenByNameIsLookedUpWhileTheHostGoesOn) {
  HeldNameServer names(address);
  Configure({"Named", "machine.studio.test", kOrrelanType, "op", "secret"});
  OpenBrowser();
  Tree().Item({"Named"});
  std::atomic<bool> asking = true;
  std::atomic<int> answers = 0;
  std::future<double> longestWait = std::async(std::launch::async, [&] {
    std::chrono::duration<double> longest{};
    for (; asking; Sleep(50), ++answers) {
      const auto asked = std::chrono::steady_clock::now();
      host.Run([] {});
      longest = std::max<std::chrono::duration<double>>(longest, std::chrono::steady_clock::now() - asked);
    }
    return longest.count();
  });
  // The future from std::async waits in its destructor for the loop to end. This guard is declared
  // after it and so is destroyed first, which lets a failed ASSERT leave the test instead of
  // waiting forever.
  const ScopeExit stopAsking([&] { asking = false; });
  Tree().Expand({"Named"});
  ASSERT_TRUE(names.AwaitQuestion());
  // More than four further answers must come while the question is still held back, each followed
  // by its 50 ms sleep.
  const int before = answers;
  EXPECT_TRUE(WaitUntil([&] { return answers > before + 4; })) << "while the name is looked up";
  // The loop must be told to stop before get(), which returns only once it has ended. The time is
  // printed, not checked.
  asking = false;
  printf("the host's longest wait: %.0f ms\n", longestWait.get() * 1000);
  names.Answer();
  ui::Await("the machine's drives", [&] { return Tree().Children({"Named"}) == Texts{"D"}; });
}
