/*
 * Checks the folders that a user defines under a Tavrix store, from the dialog through the
 * registry to the query sent to the server. The dialog is filled in as a user would do it, the
 * stored bytes are decoded and compared, and a reopened browser has to work from them alone.
 * Stored paths use a backslash between levels, so a slash is an ordinary character in a name.
 */
#include "framework/registry.h"
#include "stores/tavrix/stored_folders.h"
#include "tests/browser/remote/tavrix_test.h"

using testing::ElementsAre;

namespace {

constexpr char kKey[] = R"(Software\Morvek\Tamso\Brindlecove\Tavrix)";

class TavrixFoldersTest : public TavrixTest {
 protected:
  std::vector<StoredFolder> Stored() {
    // A command may still be saving, so the registry is read only once the browser is idle.
    ui::WaitUntilIdle();
    return DecodeStoredFolders(ReadRegistryBytes(HKEY_CURRENT_USER, kKey, "Store").value());
  }
  StoredFolder Plain(const std::string& path) { return {path, {.server = server.Address()}}; }
  HWND OpenDialog(const ui::Texts& rows, const std::string& command) {
    List().Choose(rows, command);
    return ui::WaitForWindow("Tavrix Folder");
  }
  static void AddCondition(HWND dialog, const char* field, const char* comparison, const char* value) {
    ui::ChooseComboItem(dialog, IDC_TAVRIX_FIELD, field);
    ui::ChooseComboItem(dialog, IDC_TAVRIX_OPERATOR, comparison);
    ui::SetText(dialog, IDC_TAVRIX_VALUE, value);
    ui::Click(dialog, IDC_ADD);
  }
  static void SelectCondition(HWND dialog, int row) {
    const HWND list = ui::Control(dialog, IDC_TAVRIX_CONDITIONS);
    RECT box{};
    ui::Ask(list, LB_GETITEMRECT, row, &box);
    ui::ClickAt(ui::CenterOf(list, box));
  }
};

TEST_F(TavrixFoldersTest, SearchIsDefinedStoredAndRunAfterReopening) {
  OpenStore();
  const HWND dialog = OpenDialog({}, "New Folder...");
  EXPECT_EQ(ui::Text(dialog, IDC_TAVRIX_NAME), "New Folder");
  ui::ChooseComboItem(dialog, IDC_TAVRIX_START_AT, "ID");
  ui::SetText(dialog, IDC_TAVRIX_START_ID, "7");
  ui::Screenshot("tavrix_folder_listing", dialog);
  ui::ChooseComboItem(dialog, IDC_TAVRIX_LIST_KIND, "Search");
  // Switching to Search hides the start ID but does not discard it: the 7 is still in the stored
  // record below.
  EXPECT_FALSE(IsWindowVisible(ui::Control(dialog, IDC_TAVRIX_START_ID)));
  ui::SetText(dialog, IDC_TAVRIX_NAME, " Sport ");
  // The query puts each value between apostrophes, so a value that contains one is refused and no
  // condition is added.
  AddCondition(dialog, "Description", "Like", "x' Or '1");
  EXPECT_THAT(ui::AnswerMessageBox(), testing::HasSubstr("apostrophe"));
  AddCondition(dialog, "Width", "Less Than", "1");
  AddCondition(dialog, "Creation Date", "Greater Than Or Equal To", "1/1/2004");
  AddCondition(dialog, "User Field 1", "Equal To", "Sports");
  SelectCondition(dialog, 1);
  ui::Click(dialog, IDC_DELETE);
  // Height is left in the editor on purpose. Selecting a row must load that row's own field, or
  // the update below would store Height in place of User Field 1.
  ui::ChooseComboItem(dialog, IDC_TAVRIX_FIELD, "Height");
  SelectCondition(dialog, 0);
  SelectCondition(dialog, 1);
  ui::ChooseComboItem(dialog, IDC_TAVRIX_JOIN, "Or");
  ui::Click(dialog, IDC_TAVRIX_UPDATE);
  ui::Screenshot("tavrix_folder_search", dialog);
  ui::Click(dialog, IDOK);
  EXPECT_THAT(
      Stored(),
      ElementsAre(StoredFolder{
          R"(Store\Sport)",
          {0, 100, 0, 2, 7, 2, server.Address(), {" \tWidth\tLess Than\t1", "Or\tUser Field 1\tEqual To\tSports"}}}));

  CloseBrowser();
  OpenBrowser();
  Tree().Select({"Store"});
  List().DoubleClick("Sport");
  List().WaitForNames({".9"});
  EXPECT_THAT(Tree().SelectedPath(), ElementsAre("Store", "Sport"));
  EXPECT_EQ(server.CountOf(R"(DBSearch STILL 100 "[Width] < '1' Or [Fld1] = 'Sports'")"), 1);
}

TEST_F(TavrixFoldersTest, AreRenamedAndDeletedWithWhatTheyHold) {
  std::vector<StoredFolder> folders{Plain(R"(Store\AM/PM)"), Plain(R"(Store\AM/PM\Today)"), Plain(R"(Store\News)")};
  folders[2].query.conditions.assign(100, std::string(100, 'c'));  // more than 8 KB in all
  // Written before the browser opens, so that it starts with these folders.
  WriteRegistryBytes(HKEY_CURRENT_USER, kKey, "Store", EncodeStoredFolders(folders));
  OpenBrowser();
  Tree().Select({"Store"});
  List().WaitForNames({"AM/PM", "News", ".9", ".10"});

  const HWND dialog = OpenDialog({"AM/PM"}, "Folder Properties...");
  // NEWS clashes with News, so names are compared without regard to case.
  for (const auto& [name, message] : {std::pair(R"(a\b)", R"(Folder name caonnot contain the '\' character)"),
                                      {"  ", "Folder name cannot be empty"},
                                      {"NEWS", "Folder with this name already exists"}}) {
    ui::SetText(dialog, IDC_TAVRIX_NAME, name);
    ui::Click(dialog, IDOK);
    EXPECT_EQ(ui::AnswerMessageBox(), message);
  }
  // This differs from the folder's present name only in case, so a folder must not clash with
  // itself. The path of Today inside it has to change as well.
  ui::SetText(dialog, IDC_TAVRIX_NAME, "am/pm");
  ui::Click(dialog, IDOK);
  EXPECT_THAT(Stored(), ElementsAre(Plain(R"(Store\am/pm)"), Plain(R"(Store\am/pm\Today)"), folders[2]));

  // No must leave the folder in place, or the second round would find nothing to delete. Yes
  // removes it together with Today.
  for (const int answer : {IDNO, IDYES}) {
    List().Choose({"am/pm"}, "Delete Folder");
    EXPECT_EQ(ui::AnswerMessageBox(answer), "Delete am/pm ?");
  }
  EXPECT_THAT(Stored(), ElementsAre(folders[2]));
  EXPECT_THAT(List().Names(), ElementsAre("News", ".9", ".10"));
  EXPECT_THAT(Tree().Children({"Store"}), ElementsAre("News"));
}

}  // namespace
