#include "standins/host/window.h"

#include <utility>

#include "framework/error.h"
#include "framework/handle.h"

namespace standin {
namespace {

thread_local Window* t_beingCreated;

}  // namespace

void Window::Create(const Options& options, Handler handler) {
  const WNDCLASS windowClass{.lpfnWndProc = Procedure,
                             .hInstance = ModuleInstance(),
                             .hIcon = LoadIcon(nullptr, IDI_APPLICATION),
                             .hCursor = LoadCursor(nullptr, IDC_ARROW),
                             .lpszClassName = options.className};
  RegisterClass(&windowClass);
  m_handler = std::move(handler);
  m_isMdiChild = options.extendedStyle & WS_EX_MDICHILD;
  t_beingCreated = this;
  const RECT& box = options.box;
  if (!CreateWindowEx(options.extendedStyle, options.className, options.caption.c_str(), options.style, box.left,
                      box.top, box.right - box.left, box.bottom - box.top, options.parent, nullptr, ModuleInstance(),
                      nullptr))
    throw std::runtime_error("Cannot create a window");
}

void Window::CreateMdiChild(const char* className, HWND client, const std::string& caption, const RECT& box,
                            Handler handler) {
  Create(
      {className, caption, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW, WS_EX_MDICHILD, box, client},
      std::move(handler));
}

void Window::Destroy() {
  if (!m_window) return;
  if (m_isMdiChild)
    SendMessage(GetParent(m_window), WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_window), 0);
  else
    DestroyWindow(m_window);
}

RECT Window::ClientBox() const {
  RECT box{};
  GetClientRect(m_window, &box);
  return box;
}

void Window::Move(const RECT& box) const {
  if (m_window) MoveWindow(m_window, box.left, box.top, box.right - box.left, box.bottom - box.top, TRUE);
}

LRESULT Window::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Window* const created = std::exchange(t_beingCreated, nullptr)) {
    created->m_window = window;
    SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  Window& self = *reinterpret_cast<Window*>(GetWindowLongPtr(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) self.m_window = nullptr;
  Answer answer;
  try {
    if (self.m_handler) answer = self.m_handler(message, wParam, lParam);
  } catch (const std::exception& error) {
    MessageBox(GetAncestor(window, GA_ROOT), error.what(), "Tamso", MB_ICONEXCLAMATION);
  }
  return answer ? *answer : (self.m_isMdiChild ? DefMDIChildProc : DefWindowProc)(window, message, wParam, lParam);
}

}  // namespace standin
