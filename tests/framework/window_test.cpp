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

LRESULT CALLBACK CountAbove(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR count) {
  if (message == WM_USER) ++*reinterpret_cast<int*>(count);
  return DefSubclassProc(handle, message, wParam, lParam);
}

// Our own classes serve their objects without a subclass; a system control is subclassed. Either way the handlers,
// the default handling and a subclass that someone else lays on top must all be served.
TEST(Window, OfEveryKindServesHandlersDefaultsAndOtherSubclasses) {
  static const WindowClass painted("Brindlecove.Test.Painted", static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  for (const char* className : {static_cast<const char*>(nullptr), painted.Name(), WC_STATIC}) {
    SCOPED_TRACE(className ? className : "plain");
    struct Counted : CWnd {
      explicit Counted(const char* className) {
        BindMessage(WM_USER, &Counted::OnWork);
        Create(nullptr, {.className = className, .style = WS_POPUP});
      }
      void OnWork() { ++calls; }
      int calls = 0;
    } window(className);
    ASSERT_TRUE(window.Handle());

    window.SetText("Caf\xE9 1");
    ASSERT_EQ(window.GetText(), "Caf\xE9 1");
    int above = 0;
    ASSERT_TRUE(SetWindowSubclass(window.Handle(), CountAbove, 1, reinterpret_cast<DWORD_PTR>(&above)));
    SendMessage(window.Handle(), WM_USER, 0, 0);
    window.SetText("2");
    EXPECT_EQ(window.GetText(), "2");
    EXPECT_EQ(std::pair(above, window.calls), std::pair(1, 1));
    RemoveWindowSubclass(window.Handle(), CountAbove, 1);
  }
}

}  // namespace
