/*
 * Reports a failed window lookup itself, so callers need only test for null.
 */
#include "browser/dialogs/export_window.h"

HWND FindExportWindow(const IBrowserFrame& frame, const CWnd& dialog) {
  const HWND window = frame.FindHostMessageWindow();
  if (!window) dialog.ShowMessage("Cannot find the Tamso message window");
  return window;
}
