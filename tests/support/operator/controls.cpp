/*
 * Works a dialog's controls mostly through their own window messages. Readings go straight to the
 * control, while SetText, Click and ChooseComboItem first pass through Usable, which waits until
 * the control can be worked. Choices by text go through AwaitIndexOf, which reads the list again
 * until the text is there. Tabs and toolbar buttons are clicked with the mouse at their rectangles
 * instead.
 */
#include "tests/support/operator/controls.h"

#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <stdexcept>

#include "framework/text.h"
#include "tests/support/operator/input.h"

namespace ui {
namespace {

// The root window is checked too: a modal dialog disables its owner, while the owner's controls
// still count as enabled themselves.
HWND Usable(HWND dialog, int id) {
  HWND control = nullptr;
  Await(Format("control %d to be usable", id), [&] {
    control = Control(dialog, id);
    return IsWindowVisible(control) && IsWindowEnabled(control) && IsWindowEnabled(GetAncestor(control, GA_ROOT));
  });
  return control;
}

void Notify(HWND control, WORD code) {
  Ask(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), control);
}

}  // namespace

std::string Text(HWND dialog, int id) { return Text(Control(dialog, id)); }

void SetText(HWND dialog, int id, const std::string& text) {
  Act([text, control = Usable(dialog, id)] { SetWindowText(control, text.c_str()); });
}

bool IsEnabled(HWND dialog, int id) { return IsWindowEnabled(Control(dialog, id)); }

void Click(HWND dialog, int id) {
  Act([button = Usable(dialog, id)] { SendMessage(button, BM_CLICK, 0, 0); });
}

bool IsChecked(HWND dialog, int id) { return Button_GetCheck(Control(dialog, id)) == BST_CHECKED; }

// A click toggles a check box, so it is sent when the state differs.
void SetChecked(HWND dialog, int id, bool checked) {
  if (IsChecked(dialog, id) != checked) Click(dialog, id);
}

Texts ComboItems(HWND dialog, int id) {
  const HWND combo = Control(dialog, id);
  Texts items;
  for (int i = 0; i < ComboBox_GetCount(combo); ++i) {
    // The string has the item's exact length, and the terminator that the message writes falls on
    // the string's own.
    std::string& item = items.emplace_back(ComboBox_GetLBTextLen(combo, i), '\0');
    Ask(combo, CB_GETLBTEXT, i, item.data());
  }
  return items;
}

void ChooseComboItem(HWND dialog, int id, const std::string& text) {
  const int index = AwaitIndexOf(text, [&] { return ComboItems(dialog, id); });
  Act([index, combo = Usable(dialog, id)] {
    // CB_SETCURSEL notifies nobody, so the parent hears of the choice through the two
    // notifications sent after it.
    SendMessage(combo, CB_SETCURSEL, index, 0);
    Notify(combo, CBN_SELENDOK);
    Notify(combo, CBN_SELCHANGE);
  });
}

Texts Tabs(HWND parent) {
  const HWND tabs = WaitForClass(WC_TABCONTROL, parent);
  Texts texts;
  char text[256];
  for (int i = 0; i < TabCtrl_GetItemCount(tabs); ++i) {
    const TCITEM item{.mask = TCIF_TEXT, .pszText = text, .cchTextMax = sizeof text};
    Ask(tabs, TCM_GETITEM, i, &item);
    // Read through pszText, which the control may have pointed at its own text instead of filling
    // the buffer.
    texts.push_back(item.pszText);
  }
  return texts;
}

void ChooseTab(HWND parent, const std::string& text) {
  const HWND tabs = WaitForClass(WC_TABCONTROL, parent);
  RECT box{};
  Ask(tabs, TCM_GETITEMRECT, AwaitIndexOf(text, [&] { return Tabs(parent); }), &box);
  ClickAt(CenterOf(tabs, box));
}

void ClickToolBarButton(HWND parent, int command) {
  const HWND bar = WaitForClass(TOOLBARCLASSNAME, parent);
  RECT box{};
  if (!Ask(bar, TB_GETRECT, command, &box)) throw std::runtime_error(Format("The toolbar has no button %d", command));
  ClickAt(CenterOf(bar, box));
}

int AwaitIndexOf(const std::string& text, const std::function<Texts()>& list) {
  int index = 0;
  Await("the item " + text, [&] {
    const Texts texts = list();
    // A missing text gives the list's size: with two items the index is 2, and the wait goes on.
    index = static_cast<int>(std::ranges::find(texts, text) - texts.begin());
    return index < std::ssize(texts);
  });
  return index;
}

}  // namespace ui
