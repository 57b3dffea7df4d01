// The operator's helpers against plain common controls.
#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include "framework/text.h"
#include "tests/support/operator/module_test.h"

using testing::ElementsAre;

namespace {

enum { kList = 1, kTree, kEdit, kCheck, kCombo, kButton, kTabs, kBar, kBarCommand };

// One window with a control of each kind, living on the host's thread. What it is told goes into
// events as short texts, so a test compares what the helpers did with what the controls really
// reported.
class OperatorTest : public testing::Test {
 protected:
  OperatorTest() {
    host.Run([this] {
      InitCommonControls();
      window.Create({"Controls", "Controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, {50, 50, 750, 550}, host.Handle()},
                    std::bind_front(&OperatorTest::OnMessage, this));
      AddViews();
      AddPlainControls();
    });
  }
  // Open menus and boxes are dismissed first, and finding one is an error. The window is then
  // destroyed on its own thread, while the members its handler uses still exist.
  ~OperatorTest() override {
    EXPECT_THAT(ui::DismissEverything(), ElementsAre());
    host.Run([this] { window.Destroy(); });
  }

  HWND Add(const char* className, INT_PTR id, DWORD style, int x, int y, int height) {
    // For a child window the menu argument carries the control's ID.
    return CreateWindow(className, "", WS_CHILD | WS_VISIBLE | style, x, y, 300, height, window,
                        reinterpret_cast<HMENU>(id), nullptr, nullptr);
  }

  void AddViews() {
    const HWND list = Add(WC_LISTVIEW, kList, LVS_REPORT | LVS_EDITLABELS, 0, 40, 200);
    const HWND tree = Add(WC_TREEVIEW, kTree, TVS_HASBUTTONS, 320, 40, 200);
    HTREEITEM parent = TVI_ROOT;
    // Each name becomes a column, a row and a tree node. The row takes i before the column call
    // raises it, so "two" is row 1 and column 1.
    for (int i = 0; std::string name : {"one", "two", "three"}) {
      const LVCOLUMN column{.mask = LVCF_TEXT | LVCF_WIDTH, .cx = 160, .pszText = name.data()};
      const LVITEM item{.mask = LVIF_TEXT, .iItem = i, .pszText = name.data()};
      const TVINSERTSTRUCT node{
          .hParent = parent, .hInsertAfter = TVI_LAST, .item = {.mask = TVIF_TEXT, .pszText = name.data()}};
      ui::Ask(list, LVM_INSERTCOLUMN, i++, &column);
      ui::Ask(list, LVM_INSERTITEM, 0, &item);
      // The next node goes under this one, which makes a chain: one, two, three.
      parent = reinterpret_cast<HTREEITEM>(ui::Ask(tree, TVM_INSERTITEM, 0, &node));
    }
  }

  void AddPlainControls() {
    Add(WC_EDIT, kEdit, 0, 0, 250, 20);
    Add(WC_BUTTON, kCheck, BS_AUTOCHECKBOX, 0, 280, 20);
    Add(WC_BUTTON, kButton, 0, 0, 310, 20);
    // The combo box's height includes its list when dropped, hence 100 rather than 20.
    const HWND combo = Add(WC_COMBOBOX, kCombo, CBS_DROPDOWNLIST, 0, 340, 100),
               tabs = Add(WC_TABCONTROL, kTabs, 0, 320, 250, 100);
    for (int i = 0; std::string name : {"one", "two"}) {
      const TCITEM tab{.mask = TCIF_TEXT, .pszText = name.data()};
      ui::Ask(tabs, TCM_INSERTITEM, i++, &tab);
      ui::Ask(combo, CB_ADDSTRING, 0, name.c_str());
    }
    const HWND bar = Add(TOOLBARCLASSNAME, kBar, 0, 0, 0, 30);
    const TBBUTTON button{0, kBarCommand, TBSTATE_ENABLED};
    // The tool bar must know the size of the button structure before it can take any buttons.
    SendMessage(bar, TB_BUTTONSTRUCTSIZE, sizeof button, 0);
    ui::Ask(bar, TB_ADDBUTTONS, 1, &button);
  }

  standin::Window::Answer OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A button click has zero in the upper half of wParam, so the whole value equals the ID. The
    // event is added only after the box has been answered.
    if (message == WM_COMMAND && wParam == kButton)
      events.push_back(Format("answer %d", MessageBox(window, "Sure?", "", MB_YESNO)));
    if (message == WM_COMMAND && wParam == kBarCommand) events.push_back("toolbar");
    if (message == WM_CONTEXTMENU) return ShowMenu(), 0;
    if (message != WM_NOTIFY) return {};
    // Every notification begins with the same header, so its code can be read first. The list
    // fields are used only for codes that a list sends here.
    const auto& notice = *reinterpret_cast<NMLISTVIEW*>(lParam);
    if (notice.hdr.code == NM_DBLCLK) events.push_back(Format("open %d", notice.iItem));
    if (notice.hdr.code == LVN_COLUMNCLICK) events.push_back(Format("sort %d", notice.iSubItem));
    // A true result to the end of a label edit accepts the new text; without it the rename would
    // be undone.
    return notice.hdr.code == LVN_ENDLABELEDIT;
  }

  void ShowMenu() {
    const UniqueMenu menu(CreatePopupMenu());
    AppendMenu(menu.get(), MF_GRAYED, 1, "Paste");
    AppendMenu(menu.get(), MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu.get(), MF_STRING, 2, "&Copy\tCtrl+C");
    POINT at;
    GetCursorPos(&at);
    // The chosen command comes back as the result, 2 for "Copy" and 0 if the menu is closed
    // without a choice.
    events.push_back(Format("menu %d", TrackPopupMenu(menu.get(), TPM_RETURNCMD, at.x, at.y, 0, window, nullptr)));
  }

  // Waits for the host to finish, then copies the list on the thread that writes it, so the two
  // never touch it at once.
  ui::Texts Events() {
    ui::WaitUntilIdle();
    return host.Run([this] { return events; });
  }

  standin::Host host;
  standin::Window window;
  ui::Texts events;
};

TEST_F(OperatorTest, WorksAList) {
  const ui::ListView list(ui::Control(ui::WaitForWindow("Controls"), kList));
  list.DoubleClick("two");
  list.DoubleClick("two");
  list.OpenMenu({"one", "three"});
  // The helpers give the names as seen, without the ampersand, the shortcut or the separator line.
  EXPECT_THAT(ui::MenuItems(), ElementsAre("Paste", "Copy"));
  EXPECT_THAT(ui::EnabledMenuItems(), ElementsAre("Copy"));
  ui::Screenshot("operator");
  ui::ChooseMenuItem("Copy");
  EXPECT_THAT(list.Selection(), ElementsAre("one", "three"));
  list.OpenMenu({});
  ui::CloseMenu();
  list.Rename("two", "second");
  list.WaitForNames({"one", "second", "three"});
  // Only the first column was ever filled, so the other two are empty.
  EXPECT_THAT(list.Row("second"), ElementsAre("second", "", ""));
  list.ClickHeader("three");
  // Row "two" is index 1 and column "three" index 2. The menu closed without a choice reports 0.
  EXPECT_THAT(Events(), ElementsAre("open 1", "open 1", "menu 2", "menu 0", "sort 2"));
}

TEST_F(OperatorTest, WorksATree) {
  const ui::TreeView tree(ui::Control(window, kTree));
  tree.Select({"one", "two", "three"});
  EXPECT_THAT(tree.SelectedPath(), ElementsAre("one", "two", "three"));
  EXPECT_THAT(tree.Children({"one"}), ElementsAre("two"));
  tree.Choose({"one", "two"}, "Copy");
  EXPECT_THAT(Events(), ElementsAre("menu 2"));
}

TEST_F(OperatorTest, WorksPlainControlsAndMessageBoxes) {
  ui::Focus(ui::Control(window, kEdit));
  ui::PressKey('A', VK_SHIFT);
  EXPECT_EQ(ui::Text(window, kEdit), "A");
  ui::SetChecked(window, kCheck, true);
  EXPECT_TRUE(ui::IsChecked(window, kCheck));
  ui::ChooseComboItem(window, kCombo, "two");
  EXPECT_EQ(ui::Text(window, kCombo), "two");
  ui::ChooseTab(window, "two");
  EXPECT_EQ(TabCtrl_GetCurSel(ui::Control(window, kTabs)), 1);
  ui::ClickToolBarButton(window, kBarCommand);
  ui::Click(window, kButton);
  // The box is still open, so the click has returned while the host is held up in its handler.
  EXPECT_FALSE(host.IsIdle());
  EXPECT_EQ(ui::AnswerMessageBox(IDYES), "Sure?");
  ui::Click(window, kButton);
  EXPECT_THAT(ui::DismissEverything(), ElementsAre("Sure?"));
  // The last two are IDYES, which is 6, and IDNO, which is 7: a yes-or-no box has no cancel, so
  // dismissing it means no.
  EXPECT_THAT(Events(), ElementsAre("toolbar", "answer 6", "answer 7"));
}

TEST_F(OperatorTest, AnswersTheFileDialogAndTheFolderPicker) {
  const ScratchFolder folder;
  host.Show(standin::TitleScene("Saved"));
  host.PickMenuItem("File|Save As...");
  ui::AnswerFileDialog(folder / "saved.tms");
  ui::WaitUntilIdle();
  EXPECT_EQ(standin::LoadMessage(folder / "saved.tms").description, "Saved");

  // The picker is modal, so it is started and then answered from the test's own thread.
  host.Start([this] {
    BROWSEINFO request{window};
    char path[MAX_PATH] = "";
    // The item list belongs to the caller and is freed by its wrapper at the end of this
    // statement. A cancelled picker would leave path empty.
    SHGetPathFromIDList(UniqueTaskMemory<LPITEMIDLIST>(SHBrowseForFolder(&request)).get(), path);
    events.push_back(path);
  });
  ui::AnswerFolderPicker(folder.Path());
  EXPECT_THAT(Events(), ElementsAre(folder.Path()));
}

}  // namespace
