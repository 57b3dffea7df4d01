#include "resources/resource.h"
#include "tests/support/operator/module_test.h"

TEST_F(ModuleTest, TheFolderPickerStartsAtTheFolderInTheEdit) {
  const ScratchFolder other;
  WriteMessage("a.tms");
  OpenBrowser();
  List().Choose({"a.tms"}, "Extract Graphics...");
  const HWND dialog = ui::WaitForWindow("Extract Graphics");
  ui::SetText(dialog, IDC_EXTRACT_FOLDER, folder.Path());
  ui::Click(dialog, IDC_BROWSE);
  HWND tree = nullptr;
  ui::Await("the picker", [&] {
    for (const HWND window : ui::VisibleWindows())
      if (GetWindow(window, GW_OWNER) == dialog) tree = FindWindowEx(window, nullptr, WC_TREEVIEW, nullptr);
    return tree != nullptr;
  });
  EXPECT_THAT(folder.Path(), testing::EndsWith('\\' + ui::TreeView(tree).SelectedText()));

  ui::AnswerFolderPicker(other.Path());
  host.Run([] {});
  EXPECT_EQ(ui::Text(dialog, IDC_EXTRACT_FOLDER), other.Path());
}
