// The plain controls of a dialog, by their ids. Working a control that is disabled or hidden raises.
#pragma once

#include "tests/support/operator/windows_on_screen.h"

namespace ui {

std::string Text(HWND dialog, int id);
void SetText(HWND dialog, int id, const std::string& text);
bool IsEnabled(HWND dialog, int id);

// Buttons, radio buttons and check boxes
void Click(HWND dialog, int id);
bool IsChecked(HWND dialog, int id);
void SetChecked(HWND dialog, int id, bool checked);

Texts ComboItems(HWND dialog, int id);
void ChooseComboItem(HWND dialog, int id, const std::string& text);

// Of the first tab control or toolbar below the parent.
Texts Tabs(HWND parent);
void ChooseTab(HWND parent, const std::string& text);
void ClickToolBarButton(HWND parent, int command);

// SendMessage for a message whose lParam is an address.
inline LRESULT Ask(HWND window, UINT message, WPARAM wParam, const void* data) {
  return SendMessage(window, message, wParam, reinterpret_cast<LPARAM>(data));
}

// Waits until the list holds the text, and gives its place.
int AwaitIndexOf(const std::string& text, const std::function<Texts()>& list);

}  // namespace ui
