#include <gtest/gtest.h>

#include <optional>

#include "framework/controls.h"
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

// A default procedure would answer 0.
LRESULT AnswersAsAnEdit(HWND edit, int limit) {
  SendMessage(edit, EM_SETLIMITTEXT, limit, 0);
  return SendMessage(edit, EM_GETLIMITTEXT, 0, 0);
}

// Stands in front of whatever procedure a window has, as a host may.
class Interloper {
 public:
  explicit Interloper(HWND window) : m_window(window) {
    s_former = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
  }
  ~Interloper() { SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_former)); }

  static inline int s_seen = 0;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ++s_seen;
    return CallWindowProcW(s_former, window, message, wParam, lParam);
  }

  static inline WNDPROC s_former = nullptr;
  HWND m_window;
};

TEST(Window, GivesBackTheProcedureOfAWindowThatItLetsGo) {
  const HWND edit = CreateWindow("EDIT", "", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
  std::optional<CWnd> ours(std::in_place);
  ASSERT_TRUE(ours->Attach(edit));
  ours.reset();
  EXPECT_FALSE(CWnd::FromHandle(edit));
  EXPECT_FALSE(ModuleReference::Any()) << "our procedure is still in place";
  EXPECT_EQ(AnswersAsAnEdit(edit, 12), 12);
  DestroyWindow(edit);
}

// Ours cannot be taken out from under another's, so it passes messages on, and keeps the module, until the window ends.
TEST(Window, LetsGoOfAWindowWhoseProcedureAnotherHasReplaced) {
  const HWND edit = CreateWindow("EDIT", "", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
  std::optional<CWnd> ours(std::in_place);
  ASSERT_TRUE(ours->Attach(edit));
  {
    const Interloper interloper(edit);
    ours.reset();
    EXPECT_EQ(AnswersAsAnEdit(edit, 12), 12);
    EXPECT_GT(Interloper::s_seen, 0);
  }
  EXPECT_EQ(AnswersAsAnEdit(edit, 34), 34);
  EXPECT_TRUE(ModuleReference::Any());
  DestroyWindow(edit);
  EXPECT_FALSE(ModuleReference::Any());
}

// Keys as they come from the keyboard to the window with the focus.
void Type(WORD key) {
  INPUT input[2]{{.type = INPUT_KEYBOARD, .ki = {.wVk = key}},
                 {.type = INPUT_KEYBOARD, .ki = {.wVk = key, .dwFlags = KEYEVENTF_KEYUP}}};
  ASSERT_EQ(SendInput(2, input, sizeof *input), 2u);
}

// The hook on every message is lifted while no key comes, so the first key after a quiet spell must lay it in time for
// that key itself, and for the character that the loop's TranslateMessage makes of it.
TEST(Window, SeesTheKeysOfItsChildrenInSomeoneElsesLoopAndOtherwiseLeavesItsMessagesAlone) {
  struct QuietSpell {
    QuietSpell() { CWnd::SetKeyIdleSpell(200); }
    ~QuietSpell() { CWnd::SetKeyIdleSpell(1000); }
  } shortened;
  struct Typed : CWnd {
    Typed() {
      Create(nullptr, {.style = WS_POPUP | WS_VISIBLE, .rect = {0, 0, 200, 100}});
      EnablePreTranslation();
    }
    bool PreTranslateMessage(MSG& message) override {
      seen.push_back(message.message);
      return message.message == WM_CHAR;
    }
    std::vector<UINT> seen;
  } typed;
  const HWND edit =
      CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, typed.Handle(), nullptr, nullptr, nullptr);
  SetForegroundWindow(typed.Handle());
  SetFocus(edit);
  for (const WORD key : {'A', 'B'}) {
    SCOPED_TRACE(key);
    typed.seen.clear();
    ASSERT_TRUE(WaitUntil([&] {
      typed.Post(WM_NULL);
      return !CWnd::WatchesEveryMessage();
    })) << "the hook stayed on every message";
    Type(key);
    ASSERT_TRUE(WaitUntil([&] { return typed.seen.size() == 3; }));
    EXPECT_EQ(typed.seen, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    EXPECT_EQ(GetWindowString(edit), "") << "the character went past the hook";
  }
}

LRESULT CALLBACK CountAbove(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR count) {
  if (message == WM_USER) ++*reinterpret_cast<int*>(count);
  return DefSubclassProc(handle, message, wParam, lParam);
}

// Whatever its class, a window of ours must serve its handlers, its default handling and a subclass that someone
// else lays on top.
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

// A list in a window of its own, painted, with room for fewer rows than it is given.
class ShownList {
 public:
  ShownList() {
    m_frame.Create(nullptr, {.style = WS_POPUP | WS_VISIBLE, .rect = {0, 0, 300, 200}});
    list.Create(m_frame.Handle(),
                {.className = WC_LISTVIEW, .style = WS_CHILD | WS_VISIBLE | LVS_REPORT, .rect = {0, 0, 300, 200}});
    list.AppendColumn("Name", 200);
    UpdateWindow(m_frame.Handle());
  }

  void Fill() {
    for (int row = 0; row < 100; ++row) list.AppendItem({"row"});
  }

  CListCtrl list;

 private:
  CWnd m_frame;
};

TEST(RedrawLock, PaintsTheScrollBarThatCameUnderIt) {
  ShownList shown;
  {
    const RedrawLock lock(shown.list);
    shown.Fill();
  }
  ASSERT_TRUE(IsWindowVisible(shown.list.Handle()));
  SCROLLBARINFO bar{sizeof bar};
  ASSERT_TRUE(GetScrollBarInfo(shown.list.Handle(), OBJID_VSCROLL, &bar));
  ASSERT_FALSE(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE);
  UpdateWindow(shown.list.Handle());
  RECT window{};
  GetWindowRect(shown.list.Handle(), &window);
  const HDC frame = GetWindowDC(shown.list.Handle());
  const COLORREF middle = GetPixel(frame, (bar.rcScrollBar.left + bar.rcScrollBar.right) / 2 - window.left,
                                   (bar.rcScrollBar.top + bar.rcScrollBar.bottom) / 2 - window.top);
  ReleaseDC(shown.list.Handle(), frame);
  EXPECT_NE(middle, static_cast<COLORREF>(shown.list.Send(LVM_GETBKCOLOR))) << "the rows' background shows there";
}

// Letting it paint again would show it.
TEST(RedrawLock, LeavesAWindowThatWasHiddenUnderItHidden) {
  ShownList shown;
  {
    const RedrawLock lock(shown.list);
    shown.Fill();
    ShowWindow(shown.list.Handle(), SW_HIDE);
  }
  EXPECT_FALSE(IsWindowVisible(shown.list.Handle()));
}

int g_seenAbove = 0;
WNDPROC g_belowClassic = nullptr;

LRESULT CALLBACK ClassicAbove(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) ++g_seenAbove;
  return CallWindowProcW(g_belowClassic, handle, message, wParam, lParam);
}

LRESULT CALLBACK CommonAbove(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  if (message == WM_USER) ++g_seenAbove;
  return DefSubclassProc(handle, message, wParam, lParam);
}

// The two ways in which someone else may subclass a control over ours.
struct Layer {
  const char* name;
  void (*lay)(HWND);
  void (*lift)(HWND);
};
const Layer kLayers[] = {
    {"common controls", [](HWND control) { SetWindowSubclass(control, CommonAbove, 7, 0); },
     [](HWND control) { RemoveWindowSubclass(control, CommonAbove, 7); }},
    {"classic",
     [](HWND control) {
       g_belowClassic = reinterpret_cast<WNDPROC>(
           SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ClassicAbove)));
     },
     [](HWND control) { SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_belowClassic)); }},
};

struct Attached : CWnd {
  Attached(HWND control, int& calls) : calls(calls) {
    BindMessage(WM_USER, &Attached::OnWork);
    Attach(control);
  }
  void OnWork() { ++calls; }
  int& calls;
};

// Letting go of a control must neither cut off a subclass that lies over ours nor leave the object reachable; the
// control keeps its own behaviour throughout, and the module stays loaded while our procedure is in its chain.
TEST(Window, LetsGoOfAControlWithoutHarmToSubclassesOverIt) {
  ASSERT_FALSE(ModuleReference::Any());
  for (const Layer& layer : kLayers) {
    SCOPED_TRACE(layer.name);
    const HWND edit = CreateWindowW(L"EDIT", L"", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
    const LONG_PTR own = GetWindowLongPtrW(edit, GWLP_WNDPROC);
    int calls = 0;
    Attached(edit, calls).Send(WM_USER);
    EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), own) << "a subclass on top is taken off";
    EXPECT_FALSE(ModuleReference::Any());

    g_seenAbove = 0;
    for (int round = 1; round <= 2; ++round) {
      auto object = std::make_unique<Attached>(edit, calls);
      if (round == 1) layer.lay(edit);
      SendMessage(edit, WM_USER, 0, 0);
      object.reset();
      SendMessage(edit, WM_USER, 0, 0);
      SetWindowText(edit, "kept");
      EXPECT_EQ(GetWindowString(edit), "kept");
      EXPECT_EQ(std::pair(g_seenAbove, calls), std::pair(2 * round, 1 + round)) << "round " << round;
      EXPECT_TRUE(ModuleReference::Any());
    }
    layer.lift(edit);
    SetWindowText(edit, "lifted");
    EXPECT_EQ(GetWindowString(edit), "lifted");
    DestroyWindow(edit);
    EXPECT_FALSE(ModuleReference::Any());
  }
}

}  // namespace
