/*
 * Drives the settings dialog of the browser plug-in the way a user does, and checks what ends up
 * in the stored settings. A test usually writes settings first, opens the dialog through the
 * property editor or the browser's tool bar, edits rows in nested windows, ends with a button, and
 * then reads the settings back. The order matters: settings have to be written before the dialog
 * loads them and read after it has finished. The fixture's window handle is shared by its helpers
 * and has to be found anew after each opening. Favorites are numbered from 1 and connections from
 * 0.
 */
#include "framework/error.h"
#include "framework/text.h"
#include "resources/names.h"
#include "resources/resource.h"
#include "standins/machine/machine.h"
#include "tests/support/operator/module_test.h"
#include "tests/support/vsftpd/vsftpd.h"

using standin::ReadSetting;
using standin::WriteSetting;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

// Both readers throw when the setting is missing or holds the other type, so a test that reads too
// early fails instead of comparing with an empty value.
std::string StoredText(const std::string& key) { return std::get<std::string>(ReadSetting(key).value()); }
long StoredNumber(const std::string& key) { return std::get<long>(ReadSetting(key).value()); }

// The count is the number of pairs given, including one with an empty path. Such an entry still
// uses up a number: in the first test "Lost" is 2 and "Sport" is 3.
void StoreFavorites(const std::vector<std::pair<std::string, std::string>>& favorites) {
  WriteSetting("FavoriteCount", static_cast<long>(favorites.size()));
  // Name and path have to share a number, so it goes up only with the second write.
  for (int number = 1; const auto& [name, path] : favorites) {
    WriteSetting(Format("FavoriteAlias_%d", number), name);
    WriteSetting(Format("Favorite_%d", number++), path);
  }
}

// A record is one line of fields separated by carets, and it is stored exactly as given. Tests can
// therefore store short records of five fields as well as full ones of seven.
void StoreConnections(const ui::Texts& records) {
  WriteSetting("FTPConnectionCount", static_cast<long>(records.size()));
  for (int index = 0; const std::string& record : records) WriteSetting(Format("FTPConnection_%d", index++), record);
}

void SetAddress(HWND dialog, int a, int b, int c, int d) {
  SendMessage(ui::Control(dialog, IDC_CONNECTION_ADDRESS), IPM_SETADDRESS, 0, MAKEIPADDRESS(a, b, c, d));
}

// For input that the window accepts. Waiting for the close matters because the row behind it is
// looked at next.
void Confirm(HWND dialog) {
  ui::Click(dialog, IDOK);
  ui::WaitUntilClosed(dialog);
}

// The counterpart for input that is turned down: the same button, but a message box is answered
// and its text returned. The window stays open, so the caller can correct a field and try again.
std::string Refusal(HWND dialog) {
  ui::Click(dialog, IDOK);
  return ui::AnswerMessageBox();
}

// In screen coordinates, which is what the stored place is compared with.
std::pair<long, long> CornerOf(HWND window) {
  RECT place{};
  GetWindowRect(window, &place);
  return {place.left, place.top};
}

// Each test has to call Open or Find before it uses the helpers that act on the dialog, because
// its handle is null until then.
class OptionsDialog : public ModuleTest {
 protected:
  // Through the property editor.
  void Open(const std::string& tab = "Favorites") {
    // The plug-in is loaded before the editor is shown. The test of the editor without a plug-in
    // has to leave this method out and make the other two calls itself.
    LoadPlugin();
    host.EditProperties();
    Find(tab);
  }
  // Works however the dialog was opened, so the tests that start from the tool bar call it
  // directly. It also replaces the handle of a dialog that has closed.
  void Find(const std::string& tab) {
    dialog = ui::WaitForWindow("Brindlecove Properties");
    ui::ChooseTab(dialog, tab);
  }
  // Waits until the program is idle, so that the settings and the browser can be checked right
  // after it.
  void Finish(int button) {
    ui::Click(dialog, button);
    ui::WaitUntilIdle();
  }
  // The caption is that of the window the button opens, not of the button. The window comes back
  // to the caller and leaves the fixture's handle as it is.
  HWND Press(int button, const std::string& caption) {
    ui::Click(dialog, button);
    return ui::WaitForWindow(caption);
  }
  // The list is looked up at each call, so a test may change tabs between two calls, as the one
  // for Cancel does.
  ui::ListView Rows() { return ui::ListView(ui::WaitForClass(WC_LISTVIEW, dialog)); }

  HWND dialog = nullptr;
};

// Stored entries are listed from last to first, and one without a folder is left out: 1 News, 2
// Lost, 3 Sport, 4 Weather appear as Weather, Sport, News. On OK the rows are numbered from the
// top down, so the order in the list is the order stored.
TEST_F(OptionsDialog, EditsFavoritesAndStoresThemAsListed) {
  StoreFavorites({{"News", R"(C:\News)"}, {"Lost", ""}, {"Sport", R"(C:\Sport)"}, {"Weather", R"(C:\Weather)"}});
  Open();
  EXPECT_THAT(ui::Tabs(dialog), ElementsAre("Favorites", "FTP", "General"));
  EXPECT_THAT(Rows().Names(), ElementsAre("Weather", "Sport", "News"));
  ui::Click(dialog, IDC_EDIT);  // enabled, but without a row it does nothing
  ui::Click(dialog, IDC_DELETE);

  HWND record = Press(IDC_ADD, "Favorite");
  // A name counts as taken only when its case matches too: "News" is refused, while "news" is
  // accepted further down.
  ui::SetText(record, IDC_FAVORITE_NAME, "News");
  EXPECT_EQ(Refusal(record), "Favorite already in list");
  ui::SetText(record, IDC_FAVORITE_NAME, " news ");
  // The name is filled in by now, so it is the folder of nothing but blanks that is refused.
  ui::SetText(record, IDC_FAVORITE_FOLDER, "  ");
  EXPECT_EQ(Refusal(record), "Favorite name cannot be empty");
  ui::Click(record, IDC_BROWSE);
  ui::AnswerFolderPicker(R"(C:\)");
  // The picker's answer reaches the field a little later, and confirming before that would still
  // find the blank folder.
  ui::Await("the chosen folder", [&] { return ui::Text(record, IDC_FAVORITE_FOLDER) == R"(C:\)"; });
  ui::Screenshot("options_favorite", record);
  Confirm(record);
  // A new row goes to the top, and its name has lost the blanks around it.
  Rows().WaitForNames({"news", "Weather", "Sport", "News"});

  Rows().DoubleClick("Sport");
  record = ui::WaitForWindow("Favorite");
  // The blank at the end is there to be trimmed: the stored folder is checked without it.
  ui::SetText(record, IDC_FAVORITE_FOLDER, R"(D:\Sport )");
  Confirm(record);
  Rows().Select({"News"});
  ui::Click(dialog, IDC_DELETE);
  // News was the last row, so the selection moves up to the row that is now last.
  EXPECT_THAT(Rows().Selection(), ElementsAre("Sport"));
  ui::Screenshot("options_favorites", dialog);
  Finish(IDOK);

  // Four rows less the deleted one: 1 is news, 2 is Weather, 3 is Sport. Joining name and folder
  // checks with one comparison that both were stored under the same number.
  EXPECT_EQ(StoredNumber("FavoriteCount"), 3);
  EXPECT_EQ(StoredText("FavoriteAlias_1") + StoredText("Favorite_1"), R"(newsC:\)");
  EXPECT_EQ(StoredText("FavoriteAlias_3") + StoredText("Favorite_3"), R"(SportD:\Sport)");
}

// The fields are name, address, type, user, password, folder option and folder. Short records are
// read too and are written back with all seven.
TEST_F(OptionsDialog, EditsConnections) {
  StoreConnections({"Studio A^10.0.0.1^Yes^op^", "Stills^10.0.0.2^Tavrix^^^Always Use Default^D/FONTS"});
  Open("FTP");
  // An old type of "Yes" is shown as it was stored. It opens as the Orrelan type and is stored
  // under that name once the record has been confirmed.
  EXPECT_THAT(Rows().Row("Studio A"), ElementsAre("Studio A", "10.0.0.1", "Yes"));
  // Unlike on the favorites page, these two buttons are disabled while no row is selected.
  EXPECT_FALSE(ui::IsEnabled(dialog, IDC_EDIT) || ui::IsEnabled(dialog, IDC_DELETE));

  HWND record = Press(IDC_ADD, "FTP Connection");
  // An address left blank and one of all zeros get the same refusal, and an address that another
  // row has is refused for a new connection.
  EXPECT_EQ(Refusal(record), "Invalid address");
  SetAddress(record, 0, 0, 0, 0);
  EXPECT_EQ(Refusal(record), "Invalid address");
  SetAddress(record, 10, 0, 0, 2);
  EXPECT_EQ(Refusal(record), "Address already in list");
  SetAddress(record, 192, 168, 0, 30);
  // The blank before the name is kept, while those around the user are trimmed, as the stored
  // record shows.
  ui::SetText(record, IDC_CONNECTION_NAME, " Archive");
  ui::SetText(record, IDC_CONNECTION_USER, " guest ");
  // A new connection starts as the server type, for which the folder field is hidden.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(record, IDC_MACHINE_FOLDER)));
  Confirm(record);

  Rows().Select({"Studio A"});
  record = Press(IDC_EDIT, "FTP Connection");
  EXPECT_TRUE(ui::IsChecked(record, IDC_TYPE_ORRELAN));
  SetAddress(record, 10, 0, 0, 2);  // an edit may take another row's address
  ui::ChooseComboItem(record, IDC_MACHINE_FOLDER_OPTION, "Always Use Default");
  ui::SetText(record, IDC_MACHINE_FOLDER, " C/MACHINE ");
  ui::Screenshot("options_connection", record);
  Confirm(record);

  Rows().DoubleClick("Stills");
  record = ui::WaitForWindow("FTP Connection");
  // Changing the type to server does not clear the folder option or the folder: both are still in
  // the stored record.
  ui::Click(record, IDC_TYPE_SERVER);
  Confirm(record);
  ui::Screenshot("options_connections", dialog);
  Finish(IDOK);

  // Stored from the top down: the added row, then Stills, then Studio A, which was first before
  // because loading turns the order round.
  EXPECT_EQ(StoredNumber("FTPConnectionCount"), 3);
  EXPECT_EQ(StoredText("FTPConnection_0"), " Archive^192.168.0.30^Server^guest^^Never Use Default^");
  EXPECT_EQ(StoredText("FTPConnection_1"), "Stills^10.0.0.2^Server^^^Always Use Default^D/FONTS");
  EXPECT_EQ(StoredText("FTPConnection_2"), "Studio A^10.0.0.2^Orrelan^op^^Always Use Default^C/MACHINE");
}

// The caret also separates the fields of a record, so a password with carets at its start, middle
// and end would break the record if it were stored as typed.
TEST_F(OptionsDialog, APasswordWithCaretsSurvivesASaveALoadAndALogin) {
  const Vsftpd server("127.0.0.3", "^se^cret^");
  Open("FTP");
  HWND record = Press(IDC_ADD, "FTP Connection");
  ui::SetText(record, IDC_CONNECTION_NAME, "Real");
  SetAddress(record, 127, 0, 0, 3);
  ui::SetText(record, IDC_CONNECTION_USER, Vsftpd::kUser);
  ui::SetText(record, IDC_CONNECTION_PASSWORD, "wrong");
  // The wrong password comes first to show that the server really checks it. Otherwise the success
  // at the end would prove nothing.
  ui::Click(record, IDC_CONNECTION_TEST);
  EXPECT_EQ(ui::AnswerMessageBox(), "Failure connecting");
  ui::SetText(record, IDC_CONNECTION_PASSWORD, "^se^cret^");
  Confirm(record);
  Finish(IDOK);
  EXPECT_THAT(StoredText("FTPConnection_0"), Not(HasSubstr("cret")));

  // Without unloading, the second opening could show the connection still held in memory instead
  // of the one read from the settings.
  ASSERT_TRUE(UnloadModule());
  Open("FTP");
  Rows().DoubleClick("Real");
  // The password is not typed again, so the login succeeds only if the loaded one equals the one
  // that was saved.
  ui::Click(ui::WaitForWindow("FTP Connection"), IDC_CONNECTION_TEST);
  EXPECT_EQ(ui::AnswerMessageBox(), Format("Success\nDefault folder: %s", Vsftpd::kHome));
}

TEST_F(OptionsDialog, ACancelledTestFailsUnlessTheBrowserClosedUnderIt) {
  StandInMachine server({.address = "127.0.0.4", .graphicsMachine = false});
  server.On("PWD", [](MachineConnection&) {});  // no answer, so the transfer dialog stays up
  const auto startTest = [&] {
    // The second round waits for a PWD of its own. With the first round's command still in the
    // list, the wait would end at once.
    server.ClearCommands();
    const HWND record = Press(IDC_ADD, "FTP Connection");
    SetAddress(record, 127, 0, 0, 4);
    ui::Click(record, IDC_CONNECTION_TEST);
    ui::Await("the test's PWD", [&] { return std::ranges::count(server.Commands(), "PWD") > 0; });
  };

  Open("FTP");
  startTest();
  const std::vector<HWND> transfers = ui::VisibleWindows();
  // The transfer window is recognised by its Cancel button, since GetDlgItem gives null for a
  // window without that control.
  const auto transfer = std::ranges::find_if(transfers, [](HWND window) { return GetDlgItem(window, IDC_FTP_CANCEL); });
  ASSERT_NE(transfer, transfers.end());
  ui::Click(*transfer, IDC_FTP_CANCEL);
  EXPECT_EQ(ui::AnswerMessageBox(), "Failure connecting");
  ui::Click(ui::WaitForWindow("FTP Connection"), IDCANCEL);
  Finish(IDCANCEL);

  // The end checks fail on a message box left unanswered.
  ui::ClickToolBarButton(OpenBrowser(), ID_OPTIONS);
  Find("FTP");
  startTest();
  host.CloseFrames();
  ui::WaitUntilIdle();
}

// The dialog listed Sport above News, and the browser's combo box has to show that order after OK.
// Renaming the connection shows that the tree drops the old name as well as gaining the new one.
TEST_F(OptionsDialog, FromTheToolBarRefreshesTheFavoritesAndTheTree) {
  StoreFavorites({{"News", R"(C:\News)"}, {"Sport", R"(C:\Sport)"}});
  StoreConnections({"Old^10.0.0.1^Server^^"});
  ui::ClickToolBarButton(OpenBrowser(), ID_OPTIONS);
  Find("FTP");
  Rows().DoubleClick("Old");
  const HWND record = ui::WaitForWindow("FTP Connection");
  ui::SetText(record, IDC_CONNECTION_NAME, "New");
  Confirm(record);
  Finish(IDOK);
  EXPECT_THAT(ui::ComboItems(Browser(), ID_FAVORITES), ElementsAre("Sport", "News"));
  EXPECT_THAT(Tree().Children(), AllOf(Contains("New"), Not(Contains("Old"))));
}

// The browser closes while a window is open on top of the dialog, so both have to go. The
// connection count was not written beforehand, so its absence shows that nothing was stored.
TEST_F(OptionsDialog, GoesWithoutStoringWhenTheBrowserClosesUnderIt) {
  StoreFavorites({{"News", R"(C:\News)"}});
  ui::ClickToolBarButton(OpenBrowser(), ID_OPTIONS);
  Find("Favorites");
  Rows().DoubleClick("News");
  ui::WaitForWindow("Favorite");
  host.CloseFrames();
  ui::WaitUntilIdle();
  EXPECT_FALSE(ReadSetting("FTPConnectionCount"));
}

// A box tied to the wrong setting would go unnoticed if all were switched alike, so each gets a
// different series of on and off.
TEST_F(OptionsDialog, EachBoxEditsItsOwnFlag) {
  const std::pair<int, const char*> boxes[] = {{321, "MakeThumbnailsOnMsgSave"}, {357, "CheckAtStartup"},
                                               {322, "ShowExtraInfo"},           {323, "AdvanceToSnapFrame"},
                                               {324, "LoadMatteFile"},           {432, "Use1To1ForGraphicsImport"}};
  // Over three rounds every box goes through a pattern of its own.
  for (int round = 0; round < 3; ++round) {
    // Bit number round of index + 1. The box at index 2 has 3, binary 011, and is on, on, off. The
    // values 1 to 6 all differ, and none is 000 or 111, so each box is both set and cleared.
    const auto wanted = [round](int index) { return ((index + 1) >> round & 1) != 0; };
    Open("General");
    if (round == 0) ui::Screenshot("options_general", dialog);
    for (int index = 0; const auto& [id, key] : boxes) {
      // Nothing has been stored before the first round, and reading a missing setting throws.
      if (round > 0) {
        EXPECT_EQ(ui::IsChecked(dialog, id), StoredNumber(key) != 0) << key;
      }
      ui::SetChecked(dialog, id, wanted(index++));
    }
    Finish(IDOK);
    for (int index = 0; const auto& [id, key] : boxes) EXPECT_EQ(StoredNumber(key), wanted(index++)) << key;
  }
}

// Deletes the only row on both pages, so edits on the page that is no longer shown have to be
// dropped as well.
TEST_F(OptionsDialog, CancelStoresNothingAndForgetsTheEdits) {
  StoreFavorites({{"News", R"(C:\News)"}});
  StoreConnections({"Studio A^10.0.0.1^Orrelan^^"});
  Open();
  for (const auto& [tab, row] : {std::pair{"Favorites", "News"}, {"FTP", "Studio A"}}) {
    ui::ChooseTab(dialog, tab);
    Rows().Select({row});
    ui::Click(dialog, IDC_DELETE);
    EXPECT_THAT(Rows().Names(), IsEmpty());
  }
  ui::PressKey(VK_ESCAPE);
  ui::WaitUntilIdle();
  // The settings written by the test itself do not count as calls to the host, so an empty list
  // means that the dialog stored nothing.
  EXPECT_THAT(host.Calls("Application.SetRegistry"), IsEmpty());
  Open("FTP");
  EXPECT_THAT(Rows().Names(), ElementsAre("Studio A"));
}

// OK without an edit writes everything back, so a setting that was not loaded first would be
// replaced by its default.
TEST_F(OptionsDialog, TheEditorBeforeAnyPlugInKeepsEveryStoredSetting) {
  StoreFavorites({{"News", R"(C:\News)"}});
  StoreConnections(
      {"Studio A^10.0.0.1^Orrelan^op^^Always Use Default^C/MACHINE", "Stills^10.0.0.2^Tavrix^^^Never Use Default^"});
  // Each flag the other way from its default.
  const std::pair<const char*, long> flags[] = {{"MakeThumbnailsOnMsgSave", 1}, {"CheckAtStartup", 0},
                                                {"ShowExtraInfo", 0},           {"AdvanceToSnapFrame", 1},
                                                {"LoadMatteFile", 1},           {"Use1To1ForGraphicsImport", 0}};
  for (const auto& [key, value] : flags) WriteSetting(key, value);

  host.OfferEditor(kEditorProgId);
  host.EditProperties();
  // Open is not used here because it would load the plug-in first.
  Find("FTP");
  EXPECT_THAT(Rows().Names(), ElementsAre("Stills", "Studio A"));
  Finish(IDOK);

  for (const auto& [key, value] : flags) EXPECT_EQ(StoredNumber(key), value) << key;
  EXPECT_EQ(StoredNumber("FTPConnectionCount"), 2);
  // The records are complete, so they come back letter for letter. Only their numbers change,
  // since the list shows the last one first.
  EXPECT_EQ(StoredText("FTPConnection_0"), "Stills^10.0.0.2^Tavrix^^^Never Use Default^");
  EXPECT_EQ(StoredText("FTPConnection_1"), "Studio A^10.0.0.1^Orrelan^op^^Always Use Default^C/MACHINE");
  EXPECT_EQ(StoredText("Favorite_1"), R"(C:\News)");
}

TEST_F(OptionsDialog, TheEditorHandsTheHostsFailureToItsCaller) {
  expectsModuleFailures = true;
  host.OfferEditor(kEditorProgId);
  for (const auto trouble : {&standin::Host::MakeMissing, &standin::Host::MakeFailing}) {
    (host.*trouble)("Application.GetRegistry");
    host.EditProperties();
    ui::WaitUntilIdle();
    // The next round needs a host that works apart from its own trouble.
    host.RestoreMembers();
  }
  // No message box: the end checks fail on one.
  // A missing member gives only a status, so the failure names the member; a host's own description stands alone.
  const std::string told = "Execute: The settings could not be read, so they cannot be changed now.\n\n";
  EXPECT_THAT(host.ModuleFailures(), ElementsAre(told + "GetRegistry: " + SystemErrorText(DISP_E_MEMBERNOTFOUND),
                                                 told + "Application.GetRegistry failed"));
  EXPECT_THAT(host.Calls("Application.SetRegistry"), IsEmpty());
}

// With the middle one of three records unreadable, storing what could be read would lose B for
// good. The dialog therefore has to read again before it opens, and must not open while that
// fails.
TEST_F(OptionsDialog, ConnectionsThatTheHostFailedToGiveAreReadAgainOrNotStoredOver) {
  StoreConnections({"A^10.0.0.1^Server^^", "B^10.0.0.2^Server^^", "C^10.0.0.3^Server^^"});
  // The key is part of the text, so the other records can still be read.
  host.MakeFailing(R"(Application.GetRegistry("Brindlecove", "FTPConnection_1")");
  const HWND browser = OpenBrowser();  // the plug-in starts with what it could read

  ui::ClickToolBarButton(browser, ID_OPTIONS);
  HWND box = nullptr;
  // The box is found without being answered, so that it can still be pictured.
  ui::Await("the message box", [&] { return (box = ui::FindMessageBox()) != nullptr; });
  ui::Screenshot("options_unreadable", box);
  EXPECT_EQ(ui::AnswerMessageBox(),
            "The settings could not be read, so they cannot be changed now.\n\nApplication.GetRegistry failed");
  ui::WaitUntilIdle();
  EXPECT_THAT(host.Calls("Application.SetRegistry(\"Brindlecove\", \"FTP"), IsEmpty());

  host.RestoreMembers();
  ui::ClickToolBarButton(browser, ID_OPTIONS);
  Find("FTP");
  // All three are there without a restart, so the click on the button has read the settings again.
  EXPECT_THAT(Rows().Names(), ElementsAre("C", "B", "A"));
  Finish(IDOK);
  EXPECT_EQ(StoredNumber("FTPConnectionCount"), 3);
  EXPECT_EQ(StoredText("FTPConnection_0") + StoredText("FTPConnection_2"),
            "C^10.0.0.3^Server^^^Never Use Default^"
            "A^10.0.0.1^Server^^^Never Use Default^");
}

TEST_F(OptionsDialog, OnlyTheCloseBoxStoresThePlaceAndOneOffTheScreenIsIgnored) {
  const std::pair<long, long> usual{GetSystemMetrics(SM_CXSCREEN) / 4, GetSystemMetrics(SM_CYSCREEN) / 4};
  // Reads the fixture's handle when it is called, so it moves whichever dialog was opened last.
  const auto move = [this](int x, int y) { SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER); };
  Open();
  EXPECT_EQ(CornerOf(dialog), usual);
  move(40, 50);
  ui::Close(dialog);
  ui::WaitUntilIdle();
  Open();
  EXPECT_EQ(CornerOf(dialog), std::pair(40L, 50L));
  move(60, 70);
  Finish(IDOK);
  // OK left the place alone: it is still the 40 from the close box, not the 60 the dialog was
  // moved to.
  EXPECT_EQ(StoredNumber("OptionsLeft"), 40);

  // Only the left edge is put off the screen. The stored top of 50 would still fit, but the dialog
  // goes back to its usual place in both directions.
  WriteSetting("OptionsLeft", 9000);
  Open();
  EXPECT_EQ(CornerOf(dialog), usual);
}

TEST_F(OptionsDialog, TabWalksThroughThePageAndTheButtons) {
  Open();
  std::vector<int> order;
  ui::Focus(Rows());
  // Seven steps make a full round: six other stops, then back to the list where it began.
  for (int step = 0; step < 7; ++step) {
    ui::PressKey(VK_TAB);
    // GetFocus knows only the focus of the calling thread, so it has to be asked on the host's
    // thread.
    order.push_back(host.Run([] { return GetDlgCtrlID(GetFocus()); }));
  }
  EXPECT_THAT(order, ElementsAre(IDC_ADD, IDC_EDIT, IDC_DELETE, IDOK, IDCANCEL, IDC_OPTIONS_TABS, IDC_FAVORITE_LIST));
}

TEST_F(OptionsDialog, TheScannerButtonStartsStopsAndNoticesTheEnd) {
  Open("General");
  const HWND button = ui::Control(dialog, IDC_SCANNER);
  // Clicks and reads the caption in one go on the host's thread, so the text returned is the one
  // the click led to.
  const auto press = [button] {
    SendMessage(button, BM_CLICK, 0, 0);
    return ui::Text(button);
  };
  EXPECT_EQ(ui::Text(button), "Start");
  EXPECT_EQ(host.Run(press), "Stop");
  // Nothing is pressed here: the caption has to go back by itself when the search is over.
  ui::Await("the end of the search", [&] { return ui::Text(button) == "Start"; });
  // A search may end between two presses, so this can take another try.
  ui::Await("a stopped search", [&] { return host.Run([&] { return press() == "Stop" && press() == "Start"; }); });
}

}  // namespace
