// The real mouse, the keyboard, and the menus that it opens. Each call returns once the host has taken the input.
#pragma once

#include "tests/support/operator/windows_on_screen.h"

namespace ui {

// Points are on the screen.
POINT OnScreen(HWND window, POINT inClient);
POINT CenterOf(HWND window);
POINT CenterOf(HWND window, const RECT& inClient);

void MoveMouse(POINT point);
void PressMouse(POINT point);
void ReleaseMouse(POINT point);
void ClickAt(POINT point);
void DoubleClickAt(POINT point);
void RightClickAt(POINT point);
void DragMouse(POINT from, POINT to);

// To the window that has the focus, with a modifier such as VK_CONTROL held.
void PressKey(WORD key, WORD modifier = 0);
void Focus(HWND window);

// Of the innermost open menu; texts are without ampersands and shortcuts.
Texts MenuItems();
Texts EnabledMenuItems();
// Choosing an item that has a submenu opens that.
void ChooseMenuItem(const std::string& text);
void CloseMenu();

}  // namespace ui
