/*
 * Searches scratch folders with the find dialog and checks the rows it lists, both after a full
 * run and after an interruption. The driver runs the script inside the modal loop. The fixture
 * watches the result list and queues an interruption once the first rows are shown, which the
 * search lets through in its pause. Pressing Go returns when the search has ended, so the checks
 * can follow directly.
 */
#include <gmock/gmock.h>

#include "framework/scope.h"
#include "tests/browser/dialogs/find_dialog_driver.h"
#include "tests/support/scratch.h"

namespace {

TEST(FindMessages, ListsMessagesDepthFirstAndFollowsNoLinkBackUp) {
  const ScratchFolder folder;
  for (const char* name :
       {"top/a.tms", "top/b.old/c/d/deep.TMS", "top/e.tmsx", "top/f.tms.bak", "top/z.tms", "out/o.tms"})
    folder.Write(name);
  // The links up and back lead round in circles and must not be followed for ever, while m leads
  // to a folder outside and is searched, giving m\o.tms.
  folder.Run("touch -d '1999-10-28 15:58' top/a.tms && ln -s .. top/up && ln -s ../out top/m && ln -s ../top out/back");
  const ScopeExit unlink([&] { folder.Run("find -type l -delete"); });  // the clean-up would follow them

  FindDialogDriver find(folder / "top");
  find.Run([&] {
    EXPECT_FALSE(IsWindowEnabled(find.Item(IDC_STOP)));
    find.Press(IDC_FIND_GO);
    std::vector<std::string> rows;
    for (int row = 0; row < find.List().GetItemCount(); ++row)
      rows.push_back(find.List().GetItemText(row).substr(folder.Path().size()));
    EXPECT_THAT(
        rows, testing::ElementsAre(R"(\top\a.tms)", R"(\top\b.old\c\d\deep.TMS)", R"(\top\m\o.tms)", R"(\top\z.tms)"));
    EXPECT_EQ(find.List().GetItemText(0, 1), "10/28/1999 03:58 PM");
  });
}

class FindMessagesUnderWay : public testing::Test {
 protected:
  static constexpr int kMessages = 600;

  // Six hundred files make the search long enough to be interrupted before its end.
  FindMessagesUnderWay() { folder.Run("touch $(seq -f %g.tms " + std::to_string(kMessages) + ")"); }

  // Searches, and interrupts in the pause that shows the first rows.
  void Search(std::function<void()> interrupt) {
    m_interrupt = std::move(interrupt);
    // The subclass must be in place before Go, as the search runs within that call.
    SetWindowSubclass(find.Item(IDC_FIND_RESULTS), WatchRows, 0, PackParameter(this));
    find.Press(IDC_FIND_GO);
  }

  const ScratchFolder folder;
  FindDialogDriver find{folder.Path()};

 private:
  static LRESULT CALLBACK WatchRows(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto& self = UnpackParameter<FindMessagesUnderWay&>(data);
    // Scrolling to a row marks the moment when rows are shown. The exchange queues the
    // interruption once, although the message may come again.
    if (message == LVM_ENSUREVISIBLE && self.m_interrupt) self.find.Later(std::exchange(self.m_interrupt, nullptr));
    return DefSubclassProc(list, message, wParam, lParam);
  }

  std::function<void()> m_interrupt;
};

TEST_F(FindMessagesUnderWay, StopKeepsTheRowsAndGoStartsAgain) {
  find.Run([&] {
    Search([&] {
      // OK during a search must not end the dialog, or the second Go below would have nothing to
      // work on.
      find.Press(IDOK);
      find.Press(IDC_STOP);
    });
    EXPECT_GT(find.List().GetItemCount(), 0);
    EXPECT_LT(find.List().GetItemCount(), kMessages);
    find.Press(IDC_FIND_GO);
    EXPECT_EQ(find.List().GetItemCount(), kMessages);
    EXPECT_FALSE(IsWindowEnabled(find.Item(IDC_STOP)));
  });
}

TEST_F(FindMessagesUnderWay, EscapeEndsTheSearchAndThenTheDialog) {
  find.Run([&] {
    ShowWindow(find.dialog.Handle(), SW_SHOW);
    // From the keyboard, as the key hook is laid by key input.
    Search([&] {
      SetForegroundWindow(find.dialog.Handle());
      SetFocus(find.Item(IDC_STOP));
      INPUT escape[2]{{.type = INPUT_KEYBOARD, .ki = {.wVk = VK_ESCAPE}},
                      {.type = INPUT_KEYBOARD, .ki = {.wVk = VK_ESCAPE, .dwFlags = KEYEVENTF_KEYUP}}};
      ASSERT_EQ(SendInput(2, escape, sizeof *escape), 2u);
    });
    EXPECT_LT(find.List().GetItemCount(), kMessages);
    // One Escape does both: the search stops early and the dialog is hidden by the time Go
    // returns.
    EXPECT_FALSE(IsWindowVisible(find.dialog.Handle()));
  });
}

TEST_F(FindMessagesUnderWay, ClosingTheBrowserEndsTheSearch) {
  CWnd browser;
  browser.Create(HWND_MESSAGE);
  browser.RunAsHandler([&] {
    find.Run([&] {
      // Destroys the window in whose handler the dialog runs; the search must then stop by itself.
      Search([&] { browser.DestroyWindow(); });
      EXPECT_LT(find.List().GetItemCount(), kMessages);
    });
  });
}

}  // namespace
