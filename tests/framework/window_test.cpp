#include <gtest/gtest.h>

#include "framework/dialog.h"
#include "resources/resource.h"
#include "tests/support/waiting.h"

namespace {

class Probe : public CWnd {
 public:
  Probe() {
    BindMessage(WM_USER, &Probe::OnWork);
    Create(nullptr, {.style = WS_POPUP});
    EnablePreTranslation();
  }

  std::function<void()> work;
  std::vector<WPARAM> keys;

 private:
  void OnWork() { work(); }
  bool PreTranslateMessage(MSG& message) override {
    keys.push_back(message.wParam);
    return true;
  }
};

TEST(Window, ClosingUnderAHandlerCancelsItsDialogAndKeepsItsObject) {
  auto probe = std::make_shared<Probe>();
  const std::weak_ptr<Probe> watched = probe;
  Probe other;
  probe->work = [&, self = probe.get()] {
    other.PostCall([&] {
      probe->DestroyWindow();
      DeleteWhenUnwound(std::move(probe));
    });
    EXPECT_EQ(CDialog(IDD_FIND_MESSAGES).DoModal(), IDCANCEL);
    ASSERT_FALSE(watched.expired());
    EXPECT_FALSE(self->Handle());
  };
  SendMessage(probe->Handle(), WM_USER, 0, 0);
  EXPECT_FALSE(probe) << "the dialog never ran";
  EXPECT_TRUE(watched.expired());
}

TEST(Window, SeesTheKeysOfItsChildrenInSomeoneElsesLoop) {
  Probe probe;
  const HWND edit = CreateWindow("EDIT", "", WS_CHILD, 0, 0, 50, 20, probe.Handle(), nullptr, nullptr, nullptr);
  PostMessage(edit, WM_CHAR, 'x', 0);
  ASSERT_TRUE(WaitUntil([&] { return !probe.keys.empty(); }));
  EXPECT_EQ(GetWindowString(edit), "");
}

}  // namespace
