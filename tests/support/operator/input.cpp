/*
 * Sends mouse input through SendInput and keys as posted messages, and lets the host take each
 * before going on. The button calls share g_eventTime, which BeginGesture moves forward and
 * SendMouse stamps on the presses and releases. The menu calls read the items of the open menu
 * with their rectangles, so that choosing one is a click on its middle.
 */
#include "tests/support/operator/input.h"

#include <algorithm>

#include "framework/text.h"
#include "standins/host/host.h"

namespace ui {
namespace {

constexpr char kMenuClass[] = "#32768";

// Events carry times of our own, so that how busy the machine is never decides what counts as a double click.
DWORD g_eventTime;

// The stamp runs ahead of the clock, hence the maximum. With a double-click time of 500 ms, a
// gesture is stamped at least 1000 ms after the one before, so two separate clicks do not pair up.
void BeginGesture() { g_eventTime = std::max(g_eventTime, GetTickCount()) + 2 * GetDoubleClickTime(); }

void Send(INPUT input) {
  SendInput(1, &input, sizeof input);
  // Looks on the host's own thread, since a message queue belongs to its thread, and leaves the
  // message there for the host to fetch.
  Await("the host to take the input", [] {
    return standin::Host::Current().Run([] {
      MSG message;
      return !PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_INPUT);
    });
  });
}

void SendMouse(POINT point, DWORD buttons) {
  // Absolute coordinates divide the screen into 65536 parts, and the added half aims at the
  // pixel's middle. At a width of 1024, position 100 gives 6432, which maps back to 100.5 and so
  // to pixel 100. The product fits a 32-bit long up to position 32767.
  const auto scale = [](long position, int metric) { return (position * 0x10000 + 0x8000) / GetSystemMetrics(metric); };
  Send({.type = INPUT_MOUSE,
        .mi = {.dx = scale(point.x, SM_CXSCREEN),
               .dy = scale(point.y, SM_CYSCREEN),
               .dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | buttons,
               .time = buttons ? g_eventTime : 0}});
}

// Keys are posted: the X server's idea of the keyboard would release an injected modifier at any change of focus.
void SendKey(UINT message, WORD key, LPARAM flags) {
  Act([=] {
    const HWND target = GetFocus() ? GetFocus() : GetActiveWindow();
    PostMessage(target, message, key, flags | MAKELPARAM(1, MapVirtualKey(key, MAPVK_VK_TO_VSC)));
  });
  // One round for the key, one for the character that it may become.
  Act([] {});
}

// Sets the key state that the host's thread sees, with no key event. The high bit means that the
// key is down.
void HoldKey(WORD key, bool held) {
  standin::Host::Current().Run([=] {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[key] = held ? 0x80 : 0;
    SetKeyboardState(keys);
  });
}

struct MenuItem {
  std::string text;
  bool enabled;
  RECT box;
};

std::vector<MenuItem> ReadOpenMenu() {
  const auto menu = reinterpret_cast<HMENU>(SendMessage(WaitForClass(kMenuClass), MN_GETHMENU, 0, 0));
  std::vector<MenuItem> items;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char label[256];
    // A separator has no text and is left out.
    if (!GetMenuString(menu, i, label, sizeof label, MF_BYPOSITION)) continue;
    // The label "E&xit\tAlt+F4" ends up as "Exit": the split drops the shortcut, the erase below
    // the ampersand.
    MenuItem& item =
        items.emplace_back(Split(label, '\t').front(), !(GetMenuState(menu, i, MF_BYPOSITION) & MFS_DISABLED));
    std::erase(item.text, '&');
    // Without a window, a popup menu's rectangle comes in screen coordinates, as ClickAt needs
    // them.
    GetMenuItemRect(nullptr, menu, i, &item.box);
  }
  return items;
}

Texts MenuTexts(bool enabledOnly) {
  Texts texts;
  for (const MenuItem& item : ReadOpenMenu())
    if (item.enabled || !enabledOnly) texts.push_back(item.text);
  return texts;
}

POINT Middle(const RECT& box) { return {(box.left + box.right) / 2, (box.top + box.bottom) / 2}; }

}  // namespace

POINT OnScreen(HWND window, POINT inClient) {
  ClientToScreen(window, &inClient);
  return inClient;
}

POINT CenterOf(HWND window) {
  RECT box{};
  GetWindowRect(window, &box);
  return Middle(box);
}

POINT CenterOf(HWND window, const RECT& inClient) { return OnScreen(window, Middle(inClient)); }

void MoveMouse(POINT point) { SendMouse(point, 0); }

void PressMouse(POINT point) {
  BeginGesture();
  MoveMouse(point);
  SendMouse(point, MOUSEEVENTF_LEFTDOWN);
}

void ReleaseMouse(POINT point) { SendMouse(point, MOUSEEVENTF_LEFTUP); }

void ClickAt(POINT point) {
  PressMouse(point);
  ReleaseMouse(point);
}

void DoubleClickAt(POINT point) {
  ClickAt(point);
  // No new gesture begins here, so this press carries the first one's time and counts as the
  // second half of a double click.
  SendMouse(point, MOUSEEVENTF_LEFTDOWN);
  ReleaseMouse(point);
}

void RightClickAt(POINT point) {
  BeginGesture();
  MoveMouse(point);
  SendMouse(point, MOUSEEVENTF_RIGHTDOWN);
  SendMouse(point, MOUSEEVENTF_RIGHTUP);
}

// The moves between let the target follow the drag: from x 10 to x 50 they go to 20, 30, 40 and
// 50, and the button is released at the last point.
void DragMouse(POINT from, POINT to) {
  constexpr int kSteps = 4;
  PressMouse(from);
  for (int step = 1; step <= kSteps; ++step)
    MoveMouse({from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps});
  ReleaseMouse(to);
}

void PressKey(WORD key, WORD modifier) {
  const bool alt = modifier == VK_MENU;
  // A key pressed with Alt arrives as a WM_SYSKEY message with the context bit set, other keys as
  // plain ones.
  const LPARAM context = alt ? MAKELPARAM(0, KF_ALTDOWN) : 0;
  if (modifier) HoldKey(modifier, true);
  SendKey(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, context);
  SendKey(alt ? WM_SYSKEYUP : WM_KEYUP, key, context | MAKELPARAM(0, KF_UP | KF_REPEAT));
  if (modifier) HoldKey(modifier, false);
}

void Focus(HWND window) {
  Act([window] {
    // Activation may give the focus to another child, so the wanted focus is set after it.
    SetForegroundWindow(GetAncestor(window, GA_ROOT));
    SetFocus(window);
  });
}

Texts MenuItems() { return MenuTexts(false); }

Texts EnabledMenuItems() { return MenuTexts(true); }

// Does not wait for the item: one that is absent or disabled raises at once.
void ChooseMenuItem(const std::string& text) {
  for (const MenuItem& item : ReadOpenMenu())
    if (item.text == text && item.enabled) return ClickAt(Middle(item.box));
  throw std::runtime_error("The menu has no enabled item " + text);
}

void CloseMenu() {
  Act([] { EndMenu(); });
  Await("the menu to close", [] { return VisibleWindows(nullptr, kMenuClass).empty(); });
}

}  // namespace ui
