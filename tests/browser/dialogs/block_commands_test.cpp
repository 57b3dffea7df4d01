/*
 * Drives the Block Select, Block Copy and Block Move commands through the real browser window and
 * checks what lands on disk. TakeBlock puts messages on the clipboard and moves the view to
 * another folder. Begin then opens a command's dialog, and a click on OK carries it out. Holdings
 * turns a folder into one string, so an assertion covers numbers and contents together. The
 * clipboard block is state shared between commands: a copy or a failed move leaves it usable, a
 * completed move clears it.
 */
#include "browser/dialogs/message_block.h"
#include "framework/clipboard.h"
#include "framework/file.h"
#include "framework/scope.h"
#include "framework/text.h"
#include "media/tags/file_tags.h"
#include "resources/names.h"
#include "resources/resource.h"
#include "tests/support/operator/module_test.h"

using testing::ElementsAre;

namespace {

class BlockCommands : public ModuleTest {
 protected:
  // Takes messages 5, 7 and 10 as the block, and shows the folder To.
  void TakeBlock() {
    // The gaps between 5, 7 and 10 let the tests tell renumbering from compressing, and the texts
    // m5, m7 and m10 identify a message after its number has changed.
    for (const int number : {5, 7, 10})
      WriteMessage(Format("%08d.tms", number), standin::TitleScene(Format("m%d", number)));
    WriteMessage("news.tms");
    CreateDirectory((folder / "To").c_str(), nullptr);
    OpenBrowser();
    List().Choose({"00000005.tms", "00000007.tms", "00000010.tms", "news.tms"}, "Block Select");
    ui::WaitUntilIdle();
    List().DoubleClick("To");
    // The commands act on the folder shown, so the tests may go on only once To is selected.
    ui::Await("the folder To", [this] { return Tree().SelectedText() == "To"; });
    ui::WaitUntilIdle();
  }

  // Opens the dialog from the menu with nothing selected and checks its starting state: no change
  // chosen, number field hidden. The mode is clicked before the number is typed, as the field is
  // hidden until then. OK is left to the caller.
  HWND Begin(const std::string& command, int mode, const std::string& firstNumber) {
    List().Choose({}, command + "...");
    const HWND dialog = ui::WaitForWindow(command);
    EXPECT_TRUE(ui::IsChecked(dialog, IDC_NO_CHANGE));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_FIRST_NUMBER)));
    ui::Click(dialog, mode);
    ui::SetText(dialog, IDC_FIRST_NUMBER, firstNumber);
    return dialog;
  }

  // The numbered messages of a folder, each with its text.
  std::string Holdings(const std::string& subfolder = {}) {
    // Looks at numbers 0 to 29 only, so a test's targets must stay below 30 to be seen. The
    // subfolder is joined as plain text and needs its closing backslash, as in "To\\".
    std::string holdings;
    for (int number = 0; number < 30; ++number) {
      const std::string path = folder / (subfolder + Format("%08d.tms", number));
      if (PathExists(path)) holdings += Format("%d=%s ", number, standin::LoadMessage(path).description.c_str());
    }
    return Trim(holdings);
  }

  static bool HasBlock() { return Clipboard::Offers(ClipboardFormat(clipboard_format::kBlock)); }

  // As another program may have put it, in any spelling of the paths.
  void PutBlock(const std::vector<std::string>& paths) {
    Clipboard clipboard(nullptr);
    ASSERT_TRUE(clipboard.Empty() && clipboard.Put(ClipboardFormat(clipboard_format::kBlock), BuildBlockData(paths)));
  }
};

}  // namespace

TEST_F(BlockCommands, CopyKeepsTheBlockAndMoveUsesItUp) {
  TakeBlock();
  // The refused -1 leaves the dialog open, so the same handle takes the corrected number.
  // Compressing from 1 closes the gaps: 5, 7, 10 become 1, 2, 3.
  const HWND copy = Begin("Block Copy", IDC_COMPRESS, "-1");
  ui::Click(copy, IDOK);
  EXPECT_EQ(ui::AnswerMessageBox(), "Message numbers must be between 0 and 99999999");
  ui::SetText(copy, IDC_FIRST_NUMBER, "00000001");
  ui::Screenshot("block_copy", copy);
  ui::Click(copy, IDOK);
  ui::WaitUntilIdle();
  EXPECT_EQ(Holdings("To\\"), "1=m5 2=m7 3=m10");
  EXPECT_EQ(Holdings(), "5=m5 7=m7 10=m10");

  // Renumbering keeps the gaps: with 20 as the first number, 7 becomes 20 + (7 - 5) = 22 and 10
  // becomes 20 + (10 - 5) = 25.
  ui::Click(Begin("Block Move", IDC_RENUMBER, "20"), IDOK);
  ui::WaitUntilIdle();
  EXPECT_EQ(Holdings("To\\"), "1=m5 2=m7 3=m10 20=m5 22=m7 25=m10");
  EXPECT_EQ(Holdings(), "");
  EXPECT_FALSE(HasBlock());
}

TEST_F(BlockCommands, OverwriteOnlyTheTargetsThatAreTicked) {
  for (const char* name : {R"(To\00000021.tms)", R"(To\00000022.tms)"}) WriteMessage(name, standin::TitleScene("old"));
  TakeBlock();
  // Compressed from 20, the targets are 20, 21 and 22. The last two exist already, so the conflict
  // list has something to ask about.
  const HWND move = Begin("Block Move", IDC_COMPRESS, "20");
  ui::Click(move, IDOK);
  ui::Click(ui::WaitForWindow("Conflicts"), IDCANCEL);
  // Cancelling the conflicts returns to the block dialog. Clicking OK again must wait until that
  // dialog is enabled and the old Conflicts window is gone, or the next search could find the old
  // one.
  ui::Await("the block dialog", [&] { return IsWindowEnabled(move) && !ui::FindByCaption("Conflicts"); });
  EXPECT_EQ(Holdings("To\\"), "21=old 22=old");

  ui::Click(move, IDOK);
  const HWND conflicts = ui::WaitForWindow("Conflicts"), list = ui::Control(conflicts, IDC_CONFLICT_LIST);
  ui::ClickAt(ui::OnScreen(list, {8, 8}));
  // The keys toggle the second row and then return to toggle the first. The row for 22 ends up
  // ticked and the one for 21 not, so m10 replaces the old 22 while m7 stays in its source folder.
  for (const WORD key : {VK_DOWN, VK_SPACE, VK_UP, VK_SPACE}) ui::PressKey(key);
  ui::Screenshot("conflicts", conflicts);
  ui::Click(conflicts, IDOK);
  // Whether the shell asks again is its own affair.
  ui::Await("the end of the move", [&] {
    if (ui::FindMessageBox()) ui::AnswerMessageBox(IDYES);
    return !IsWindow(move);
  });
  EXPECT_EQ(Holdings("To\\"), "20=m5 21=old 22=m10");
  EXPECT_EQ(Holdings(), "7=m7");
}

TEST_F(BlockCommands, AMoveThatFailsHalfWayLosesNothing) {
  TakeBlock();
  // Held open until the test ends, so message 7 cannot be moved although its neighbours might be.
  const auto lock = CFile::Open(folder / "00000007.tms", CFile::Mode::kUpdate);
  ui::Click(Begin("Block Move", IDC_COMPRESS, "20"), IDOK);
  ui::WaitUntilIdle();
  const std::string everywhere = Holdings() + ' ' + Holdings("To\\");
  // Message 7 must still have its old number. For the other two only the text is looked for, since
  // either folder is a valid place for them after a partial move.
  for (const char* message : {"7=m7", "=m5", "=m10"}) EXPECT_THAT(everywhere, testing::HasSubstr(message));
  EXPECT_TRUE(HasBlock());
}

TEST_F(BlockCommands, ExportThroughTheHost) {
  standin::WriteSetting("MakeThumbnailsOnMsgSave", 1);
  TakeBlock();
  // Used three times with the same block, which works only because a failed export leaves the
  // block on the clipboard.
  const auto exportBlock = [this] {
    const HWND dialog = Begin("Block Move", IDC_COMPRESS, "3");
    ui::SetChecked(dialog, IDC_ORRELAN_EXPORT, true);
    ui::Click(dialog, IDOK);
  };
  host.HideMessageWindow();
  exportBlock();
  EXPECT_EQ(ui::AnswerMessageBox(), "Cannot find the Tamso message window");
  ui::WaitUntilIdle();
  ASSERT_TRUE(HasBlock());

  host.HideMessageWindow(false);
  host.MakeFailing("Window.Export");
  exportBlock();
  EXPECT_EQ(ui::AnswerMessageBox(), "Cannot write to " + folder / "To\\.0003");
  ui::WaitUntilIdle();
  ASSERT_TRUE(HasBlock());

  host.RestoreMembers();
  host.ClearCalls();
  // The damaged message still uses up its number: 5 goes to 3, 7 would go to 4, and 10 goes to 5.
  // Hence the exports are 3 and 5, with m10 in .0005.
  folder.Write("00000007.tms", "damaged");
  ExpectDroppedFailures(1);
  exportBlock();
  ui::WaitUntilIdle();
  const std::string to = folder / "To\\";
  EXPECT_THAT(host.Calls("Window.Export"),
              ElementsAre("Window.Export(3, \"" + to + "\")", "Window.Export(5, \"" + to + "\")"));
  EXPECT_EQ(standin::LoadMachineMessage(to + ".0005").value().description, "m10");
  EXPECT_EQ(ReadMessageThumbnails(to + ".0005").jpegs.size(), 1u);
  // An exported message keeps its source file, even under Block Move.
  EXPECT_TRUE(PathExists(folder / "00000005.tms"));
}

TEST_F(BlockCommands, EndWhenTheBrowserIsClosedUnderThem) {
  WriteMessage(R"(To\00000020.tms)", standin::TitleScene("old"));
  TakeBlock();
  ui::Click(Begin("Block Move", IDC_COMPRESS, "20"), IDOK);
  ui::WaitForWindow("Conflicts");
  // Closes the browser while Conflicts still waits for an answer. The old message 20 must survive,
  // as nobody agreed to overwrite it.
  host.Start([this] { host.CloseFrames(); });
  ui::WaitUntilIdle();
  EXPECT_EQ(Holdings("To\\"), "20=old");
}

// The block's paths name the folder shown in another way: each of its messages would land on another of them.
TEST_F(BlockCommands, KnowTheFolderHoweverTheBlockSpellsIt) {
  const std::string shown = folder / "Messages of the day";
  for (const int number : {5, 6, 7})
    WriteMessage(Format("Messages of the day\\%08d.tms", number), standin::TitleScene(Format("m%d", number)));
  // A second drive that leads to the same folder, as a mapped share would.
  folder.Run("ln -s \"$PWD/Messages of the day\" \"$BRINDLECOVE_DRIVE_C/../dosdevices/q:\"");
  // Runs at the end of the test body, before the fixture is torn down, so the link is gone by
  // then.
  const ScopeExit unmap([this] { folder.Run("rm \"$BRINDLECOVE_DRIVE_C/../dosdevices/q:\""); });
  char shortFolder[MAX_PATH];
  ASSERT_TRUE(GetShortPathName(shown.c_str(), shortFolder, MAX_PATH));
  // Without a distinct short name, that case would merely repeat the long spelling.
  ASSERT_NE(shortFolder, shown);
  std::string slashes = shown;
  std::ranges::replace(slashes, '\\', '/');
  const std::map<std::string, Bytes> before = folder.Files();
  OpenBrowser(shown);

  const std::string overlap = "Message numbers overlap, cannot perform Block operation";
  const std::pair<std::string, std::string> cases[] = {
      {slashes + '/', overlap},
      {R"(Q:\)", overlap},
      {std::string(shortFolder) + '\\', overlap},
      {shown + R"(\Gone\)", "Cannot access " + shown + R"(\Gone\)"},
  };
  for (const auto& [spelling, refusal] : cases) {
    PutBlock({spelling + "00000005.tms", spelling + "00000006.tms", spelling + "00000007.tms"});
    // Compressing from 6 sends 5, 6, 7 to 6, 7, 8, so two targets are themselves members of the
    // block.
    const HWND move = Begin("Block Move", IDC_COMPRESS, "6");
    ui::Click(move, IDOK);
    EXPECT_EQ(ui::AnswerMessageBox(), refusal) << spelling;
    // With the numbers unchanged, each message would land on itself, which has a refusal of its
    // own. The folder that does not exist is refused alike in both modes.
    ui::Click(move, IDC_NO_CHANGE);
    ui::Click(move, IDOK);
    if (refusal == overlap)
      EXPECT_EQ(ui::AnswerMessageBox(), "Cannot move or copy the same messages to the same folder") << spelling;
    else
      EXPECT_EQ(ui::AnswerMessageBox(), refusal) << spelling;
    ui::Click(move, IDCANCEL);
    ui::WaitUntilIdle();
    EXPECT_EQ(folder.Files(), before) << spelling;
  }
}
