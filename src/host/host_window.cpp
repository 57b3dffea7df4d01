#include "host/host_window.h"

#include "framework/bytes.h"
#include "framework/file.h"
#include "framework/path.h"
#include "framework/text.h"
#include "resources/messages.h"

namespace {

bool AnswersHostQuery(HWND window) {
  int first = -10000, second = -10000;
  SendMessage(window, WM_HOST_QUERY, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&second));
  const auto isAnswer = [](int value) { return value >= -1 && value <= 499; };
  return isAnswer(first) && isAnswer(second);
}

BOOL CALLBACK TestWindow(HWND window, LPARAM found) {
  char caption[1024] = "";
  GetWindowText(GetParent(window), caption, sizeof caption);
  if (!StartsWithNoCase(caption, "Msg:") || !AnswersHostQuery(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

void SendExport(HWND messageWindow, int number, const std::string& folder) {
  // The host's text object is one pointer to characters that follow a reference count, a length and a capacity.
  constexpr int32_t kDoNotShare = -1;
  const auto length = static_cast<int32_t>(folder.size());
  ByteWriter block;
  block.Little<int32_t>(kDoNotShare).Little<int32_t>(length).Little<int32_t>(length);
  const size_t headerSize = block.Size();
  const uint8_t* const text = block.ZeroTerminated(folder).View().data() + headerSize;
  SendMessage(messageWindow, WM_ORRELAN_EXPORT, number, reinterpret_cast<LPARAM>(&text));
}

}  // namespace

HWND AncestorOf(HWND window, int generations) {
  while (window && generations-- > 0) window = GetParent(window);
  return window;
}

HWND FindHostMessageWindow(HWND from) {
  HWND found = nullptr;
  if (const HWND top = AncestorOf(from, 5)) EnumChildWindows(top, TestWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

bool ExportOrrelanMessage(HWND messageWindow, int number, const std::string& folder) {
  const std::string path = JoinPath(folder, Format(".%04d", number));
  const std::optional<FileStatus> before = GetFileStatus(path);
  SendExport(messageWindow, number, folder);
  return WasWrittenSince(path, before);
}
