/*
 * Turns each change callback into one synchronous window message. Paths go as pointers and a
 * rename as a pointer to a local struct, which works because SendMessage returns only after the
 * window has handled it.
 */
#include "media/watch/tamso_change_handler.h"

#include "framework/message_handler.h"
#include "resources/messages.h"

void CTamsoChangeHandler::SetTarget(HWND window, int id) {
  m_target = window;
  m_id = id;
}

void CTamsoChangeHandler::OnFileAdded(const std::string& path) { Send(WM_WATCH_FILE_ADDED, path.c_str()); }

void CTamsoChangeHandler::OnFileRemoved(const std::string& path) { Send(WM_WATCH_FILE_REMOVED, path.c_str()); }

void CTamsoChangeHandler::OnFileRenamed(const std::string& oldPath, const std::string& newPath) {
  const RenamedPaths paths{oldPath, newPath};
  Send(WM_WATCH_FILE_RENAMED, &paths);
}

void CTamsoChangeHandler::OnFileModified(const std::string& path) { Send(WM_WATCH_FILE_MODIFIED, path.c_str()); }

void CTamsoChangeHandler::OnChangesLost(const std::string& directory) {
  Send(WM_WATCH_CHANGES_LOST, directory.c_str());
}

void CTamsoChangeHandler::Send(UINT message, const void* argument) const {
  // Null and a destroyed window both fail IsWindow, so the change is dropped, not queued.
  if (IsWindow(m_target)) SendMessage(m_target, message, m_id, PackParameter(argument));
}
