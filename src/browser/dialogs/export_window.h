#pragma once

#include "browser/document/views.h"

// The host's message window, which writes graphics-machine messages. When there is none, the dialog says so.
HWND FindExportWindow(const IBrowserFrame& frame, const CWnd& dialog);
