// The one window of the host's that takes messages from us.
#pragma once

#include <windows.h>

#include <string>

// The ancestor that many parents up; null when the chain is shorter.
HWND AncestorOf(HWND window, int generations);

// Searches below the fifth ancestor of `from`, which for the browser's frame is the host's MDI client. Null when the
// host has no message open.
HWND FindHostMessageWindow(HWND from);

// Has the host write its open canvas as the graphics-machine message of that number in that folder. The host gives
// no answer, so the file tells whether it did.
bool ExportOrrelanMessage(HWND messageWindow, int number, const std::string& folder);
