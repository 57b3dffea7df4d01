// Finding windows and answering dialogs, as the operator of the running host. Throughout namespace ui, whatever is
// looked for is waited for, and what never comes raises, which fails the test.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace ui {

using Texts = std::vector<std::string>;

void Await(const std::string& what, const std::function<bool()>& condition);
// Runs the action on the host's thread, and returns once it has ended or waits in a dialog. Capture by value.
void Act(std::function<void()> action);
// Until the host is back in its main loop: no dialog, menu or command is under way.
void WaitUntilIdle();

std::string Text(HWND window);
std::string ClassOf(HWND window);

// The visible windows below the parent, or the visible top-level windows in z-order. These three do not wait.
std::vector<HWND> VisibleWindows(HWND parent = nullptr, const std::string& className = {});
HWND FindByCaption(const std::string& caption, HWND parent = nullptr);
HWND FindMessageBox();

// A top-level window, or with a parent any window below it.
HWND WaitForWindow(const std::string& caption, HWND parent = nullptr);
HWND WaitForClass(const std::string& className, HWND parent = nullptr);
// The control at any depth; a visible one is preferred to a hidden one.
HWND Control(HWND parent, int id);
void WaitUntilClosed(HWND window);
void Close(HWND window);

// Waits for a message box, presses the button and gives the box's text.
std::string AnswerMessageBox(int button = IDOK);
// An empty path cancels.
void AnswerFileDialog(const std::string& path);
void AnswerFolderPicker(const std::string& folder);
// Cancels menus and dialogs until the host is idle, and gives the texts of the message boxes among them.
Texts DismissEverything();

// Saves build/BUILD/screenshots/NAME.png of the window, or of the whole screen.
void Screenshot(const std::string& name, HWND window = nullptr);

}  // namespace ui
