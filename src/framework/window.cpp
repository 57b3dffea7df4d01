#include "framework/window.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "framework/error.h"
#include "framework/timer.h"

namespace {

constexpr UINT kPostedCall = WM_APP + 1;

// The windows whose procedure we have replaced. A window stays here until its last message, even after its object
// has let go of it, whenever another procedure has been put in front of ours meanwhile: ours must then pass messages
// on.
struct Hooked {
  CWnd* window = nullptr;
  WNDPROC former = nullptr;
  ModuleReference module;
};

std::mutex g_windowsLock;
std::unordered_map<HWND, Hooked> g_windows;

const char* PlainClassName() {
  static const WindowClass plain("Brindlecove.Window", nullptr, CS_DBLCLKS);
  return plain.Name();
}

void RegisterCommonControls() {
  const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES | ICC_INTERNET_CLASSES};
  [[maybe_unused]] static const bool registered = InitCommonControlsEx(&classes);
}

// The control that a message to its parent speaks of.
HWND SenderOf(UINT message, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY: return UnpackParameter<const NMHDR&>(lParam).hwndFrom;
    case WM_DRAWITEM: return UnpackParameter<const DRAWITEMSTRUCT&>(lParam).hwndItem;
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC: return UnpackParameter<HWND>(lParam);
    default: return nullptr;
  }
}

}  // namespace

WindowClass::WindowClass(const char* name, HBRUSH background, UINT style) : m_name(name) {
  const WNDCLASS description{.style = style,
                             .lpfnWndProc = DefWindowProc,
                             .hInstance = ModuleInstance(),
                             .hCursor = LoadCursor(nullptr, IDC_ARROW),
                             .hbrBackground = background,
                             .lpszClassName = name};
  RegisterClass(&description);
}

WindowClass::~WindowClass() { UnregisterClass(m_name, ModuleInstance()); }

// One hook serves all the windows of a thread that asked for it. Under Wine every call of a hook costs two trips to the
// server, so the hook on every retrieved message is there only while keys come: a keyboard hook, called for key input
// alone and before the other, lays it in time for the first key. Wine calls the keyboard hook for no posted message,
// so a key that is posted, not typed, after a quiet spell goes past.
class CWnd::KeyboardHook {
 public:
  KeyboardHook() { s_thisThread = this; }
  KeyboardHook(const KeyboardHook&) = delete;
  ~KeyboardHook() {
    if (s_thisThread == this) s_thisThread = nullptr;
  }

  static std::shared_ptr<KeyboardHook> ForThisThread() {
    const std::scoped_lock lock(g_windowsLock);
    for (const auto& [handle, hooked] : g_windows) {
      const CWnd* const window = hooked.window;
      if (window && window->m_keyboardHook && window->m_keyboardHook->m_thread == GetCurrentThreadId())
        return window->m_keyboardHook;
    }
    return std::make_shared<KeyboardHook>();
  }

  static inline std::atomic<DWORD> s_idleSpell = 1000;
  static bool WatchesEveryMessage() { return s_thisThread && s_thisThread->m_messages; }

 private:
  static LRESULT CALLBACK OnKey(int code, WPARAM key, LPARAM lParam) {
    if (KeyboardHook* const hook = s_thisThread) hook->Arm();
    return CallNextHookEx(nullptr, code, key, lParam);
  }

  static LRESULT CALLBACK OnMessage(int code, WPARAM removal, LPARAM lParam) {
    MSG& message = UnpackParameter<MSG&>(lParam);
    const bool isKey = message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST;
    if (code == HC_ACTION && (removal & PM_REMOVE) && isKey) {
      GuardQuietly([&message] {
        if (PreTranslateUpwards(message)) message.message = WM_NULL;
      });
    }
    const LRESULT result = CallNextHookEx(nullptr, code, removal, lParam);
    if (KeyboardHook* const hook = s_thisThread) {
      if (isKey)
        hook->m_lastKey = GetTickCount64();
      else if (GetTickCount64() - hook->m_lastKey >= s_idleSpell)
        hook->m_messages.reset();
    }
    return result;
  }

  void Arm() {
    m_lastKey = GetTickCount64();
    if (!m_messages) m_messages.reset(SetWindowsHookEx(WH_GETMESSAGE, OnMessage, nullptr, m_thread));
  }

  static thread_local inline KeyboardHook* s_thisThread = nullptr;

  const DWORD m_thread = GetCurrentThreadId();
  ULONGLONG m_lastKey = 0;
  const Unique<HHOOK, UnhookWindowsHookEx> m_keys{SetWindowsHookEx(WH_KEYBOARD, OnKey, nullptr, m_thread)};
  Unique<HHOOK, UnhookWindowsHookEx> m_messages;
};

thread_local CWnd::CallFrame* CWnd::CallFrame::s_innermost;

CWnd::CallFrame::CallFrame(CWnd& target, const MSG& message)
    : m_outer(std::exchange(s_innermost, this)), m_target(&target), m_message(message) {
  RegisterCommonControls();
}

// The doomed objects go after this, with the members.
CWnd::CallFrame::~CallFrame() { s_innermost = m_outer; }

void DeleteWhenUnwound(std::shared_ptr<void> object) {
  CWnd::CallFrame* outermost = CWnd::CallFrame::s_innermost;
  while (outermost && outermost->m_outer) outermost = outermost->m_outer;
  if (outermost) outermost->m_doomed.push_back(std::move(object));
}

CWnd::~CWnd() {
  for (CallFrame* frame = CallFrame::s_innermost; frame; frame = frame->m_outer) {
    if (frame->m_target == this) frame->m_target = nullptr;
  }
  const HWND window = m_window;
  Detach();
  if (window && m_ownsWindow) ::DestroyWindow(window);
}

CWnd* CWnd::FromHandle(HWND window) {
  const std::scoped_lock lock(g_windowsLock);
  const auto found = g_windows.find(window);
  return found == g_windows.end() ? nullptr : found->second.window;
}

bool CWnd::Create(HWND parent, const WindowOptions& options) {
  const CallFrame frame(*this);
  const RECT& rect = options.rect;
  const HMENU id = (options.style & WS_CHILD) ? UnpackParameter<HMENU>(options.id) : nullptr;
  Adopt(CreateWindowEx(options.exStyle, options.className ? options.className : PlainClassName(), options.text,
                       options.style, rect.left, rect.top, Width(rect), Height(rect), parent, id, ModuleInstance(),
                       nullptr));
  m_isControl = options.className != nullptr;
  if (m_window && !OnCreate()) DestroyWindow();
  return m_window != nullptr;
}

bool CWnd::Attach(HWND window) {
  Subclass(window);
  m_ownsWindow = false;
  m_isControl = true;
  if (m_window && !OnCreate()) Detach();
  return m_window != nullptr;
}

void CWnd::Adopt(HWND window) {
  Subclass(window);
  m_ownsWindow = true;
}

// We replace the window's procedure ourselves. The common controls' subclassing would look up its chain in a window
// property on every message, which costs a round trip to the server under Wine: twice for each message, and more for
// a notification that passes through a parent of ours on its way.
void CWnd::Subclass(HWND window) {
  Detach();
  if (!window) return;
  const std::scoped_lock lock(g_windowsLock);
  const auto [found, isNew] = g_windows.try_emplace(window);
  if (isNew) {
    // Unicode, as the common controls' subclassing would make it: the messages come to us in the same form.
    found->second.former = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::MessageProc)));
    if (!found->second.former) return void(g_windows.erase(found));
  }
  found->second.window = this;
  m_window = window;
}

void CWnd::Detach() {
  if (!m_window) return;
  const std::scoped_lock lock(g_windowsLock);
  const auto found = g_windows.find(std::exchange(m_window, nullptr));
  m_keyboardHook.reset();
  if (found == g_windows.end() || found->second.window != this) return;
  found->second.window = nullptr;
  // A procedure that lies in front of ours would go on calling the one that it replaced.
  if (GetWindowLongPtrW(found->first, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CWnd::MessageProc)) {
    SetWindowLongPtrW(found->first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(found->second.former));
    g_windows.erase(found);
  }
}

WNDPROC CWnd::FormerProc(HWND window) {
  const std::scoped_lock lock(g_windowsLock);
  const auto found = g_windows.find(window);
  return found == g_windows.end() ? nullptr : found->second.former;
}

void CWnd::DestroyWindow() {
  if (m_window) ::DestroyWindow(m_window);
}

LRESULT CALLBACK CWnd::MessageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* self = nullptr;
  WNDPROC former = nullptr;
  {
    const std::scoped_lock lock(g_windowsLock);
    if (const auto found = g_windows.find(window); found != g_windows.end()) {
      self = found->second.window;
      former = found->second.former;
    }
  }
  const ModuleReference module;
  LRESULT result = 0;
  if (self)
    result = Dispatch(*self, {window, message, wParam, lParam});
  else
    result = former ? CallWindowProcW(former, window, message, wParam, lParam)
                    : DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    const std::scoped_lock lock(g_windowsLock);
    g_windows.erase(window);
  }
  return result;
}

LRESULT CWnd::Dispatch(CWnd& target, const MSG& call) {
  const auto [window, message, wParam, lParam] = std::tuple(call.hwnd, call.message, call.wParam, call.lParam);
  const CallFrame frame(target, call);
  LRESULT result = 0;
  try {
    result = frame.m_target->WindowProc(message, wParam, lParam);
    if (message == WM_NCDESTROY && frame.m_target) frame.m_target->OnLastMessage();
  } catch (...) {
    // A message box would uncover the window again, and the same failure would come round for ever.
    if (message == WM_PAINT) {
      NoteDroppedFailure();
      ValidateRect(window, nullptr);
    } else {
      ReportCurrentException(window);
    }
  }
  return result;
}

void CWnd::RunAsHandler(const std::function<void()>& work) noexcept {
  const CallFrame frame(*this);
  const HWND window = m_window;
  try {
    work();
  } catch (...) {
    ReportCurrentException(window);
  }
}

void CWnd::OnLastMessage() {
  Detach();
  for (const auto& [id, timer] : m_timers) timer->OnWindowGone();
  const CallFrame* firstCall = nullptr;
  for (const CallFrame* frame = CallFrame::s_innermost; frame; frame = frame->m_outer) {
    if (frame->m_target == this) firstCall = frame;
  }
  for (const CallFrame* frame = CallFrame::s_innermost; frame != firstCall; frame = frame->m_outer) {
    if (frame->m_target && frame->m_target != this) frame->m_target->OnCallerDestroyed();
  }
  PostNcDestroy();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Subclassing makes a window count as Unicode, but our handlers read ANSI notifications. A system control keeps its
  // own understanding with its children.
  if (message == WM_NOTIFYFORMAT && lParam == NF_QUERY && !m_isControl) return NFR_ANSI;
  if (const auto result = Reflect(message, wParam, lParam)) return *result;
  if (const auto result = Route(message, wParam, lParam)) return *result;
  return Default();
}

std::optional<LRESULT> CWnd::Reflect(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND sender = SenderOf(message, lParam);
  CWnd* const control = sender ? FromHandle(sender) : nullptr;
  if (!control) return std::nullopt;
  const CallFrame frame(*control, CallFrame::s_innermost->m_message);
  const UINT code = message == WM_NOTIFY ? UnpackParameter<const NMHDR&>(lParam).code : 0;
  return control->RunHandler({OCM__BASE + message, 0, code}, wParam, lParam);
}

std::optional<LRESULT> CWnd::Route(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    const NMHDR& header = UnpackParameter<const NMHDR&>(lParam);
    return RunHandler({message, static_cast<UINT>(header.idFrom), header.code}, wParam, lParam);
  }
  if (message == WM_TIMER) {
    if (const auto result = RunTimer(wParam)) return result;
  }
  if (message != WM_COMMAND) return RunHandler({message}, wParam, lParam);

  const bool isCommand = lParam == 0 || HIWORD(wParam) == BN_CLICKED;
  if (!isCommand) return RunHandler({message, LOWORD(wParam), HIWORD(wParam)}, wParam, lParam);
  return OnCmdMsg(LOWORD(wParam)) ? std::optional<LRESULT>(0) : std::nullopt;
}

std::optional<LRESULT> CWnd::RunTimer(UINT_PTR id) {
  const auto found = m_timers.find(id);
  if (found == m_timers.end()) return std::nullopt;
  found->second->OnTick();
  return 0;
}

bool CWnd::OnCmdMsg(UINT command) { return RunHandler({WM_COMMAND, command, BN_CLICKED}, command, 0).has_value(); }

std::optional<LRESULT> CWnd::RunHandler(const HandlerKey& key, WPARAM wParam, LPARAM lParam) {
  const auto found = m_handlers.find(key);
  if (found == m_handlers.end()) return std::nullopt;
  const MessageHandler handler = found->second;  // it may delete the object that holds it
  return handler(wParam, lParam);
}

LRESULT CWnd::Default() {
  const MSG& message = CallFrame::s_innermost->m_message;
  if (!IsWindow(message.hwnd)) return 0;
  const WNDPROC former = FormerProc(message.hwnd);
  return former ? CallWindowProcW(former, message.hwnd, message.message, message.wParam, message.lParam) : 0;
}

void CWnd::SetKeyIdleSpell(DWORD milliseconds) { KeyboardHook::s_idleSpell = milliseconds; }

bool CWnd::WatchesEveryMessage() { return KeyboardHook::WatchesEveryMessage(); }

void CWnd::EnablePreTranslation() {
  std::shared_ptr<KeyboardHook> hook = KeyboardHook::ForThisThread();
  const std::scoped_lock lock(g_windowsLock);
  m_keyboardHook = std::move(hook);
}

bool CWnd::PreTranslateUpwards(MSG& message) {
  for (HWND handle = message.hwnd; handle; handle = GetAncestor(handle, GA_PARENT)) {
    CWnd* const window = FromHandle(handle);
    if (!window || !window->m_keyboardHook) continue;
    const CallFrame frame(*window);
    if (window->PreTranslateMessage(message)) return true;
  }
  return false;
}

bool CWnd::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
  return m_window && PostMessage(m_window, message, wParam, lParam);
}

void CWnd::PostCall(std::function<void()> work) {
  BindMessage(kPostedCall, &CWnd::OnPostedCall);
  if (Post(kPostedCall)) m_postedCalls.push_back(std::move(work));
}

void CWnd::OnPostedCall() {
  if (m_postedCalls.empty()) return;
  const std::function<void()> work = std::move(m_postedCalls.front());
  m_postedCalls.erase(m_postedCalls.begin());
  work();
}

std::string GetWindowString(HWND window) {
  std::string text(GetWindowTextLength(window), '\0');
  text.resize(GetWindowText(window, text.data(), static_cast<int>(text.size() + 1)));
  return text;
}

std::string CWnd::GetText() const { return GetWindowString(m_window); }

void CWnd::SetText(const std::string& text) { SetWindowText(m_window, text.c_str()); }

void CWnd::AddStyle(DWORD style) { SetWindowLong(m_window, GWL_STYLE, GetWindowLong(m_window, GWL_STYLE) | style); }

void CWnd::Show(bool show) { ShowWindow(m_window, show ? SW_SHOW : SW_HIDE); }

void CWnd::Move(const RECT& rect) {
  SetWindowPos(m_window, nullptr, rect.left, rect.top, Width(rect), Height(rect), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::Resize(SIZE size) {
  SetWindowPos(m_window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT CWnd::ClientRect() const {
  RECT rect{};
  GetClientRect(m_window, &rect);
  return rect;
}

POINT CWnd::ToScreen(POINT point) const {
  ClientToScreen(m_window, &point);
  return point;
}

void CWnd::Invalidate() {
  // Given no window, the system would invalidate the whole screen.
  if (m_window) InvalidateRect(m_window, nullptr, TRUE);
}

void CWnd::Repaint() {
  if (m_window) RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

int CWnd::ShowMessage(const std::string& text, UINT style) const { return ::ShowMessage(m_window, text, style); }

RedrawLock::RedrawLock(CWnd& window)
    : m_window(window), m_visible(GetWindowLong(window.Handle(), GWL_STYLE) & WS_VISIBLE) {
  if (m_visible) m_window.Send(WM_SETREDRAW, FALSE);
}

// The control settles while the system takes the window for hidden, as the default handling of WM_SETREDRAW has it.
// Otherwise each change of its scroll bars is drawn at once, and the frame too when they come or go: under Wine's
// themes every such drawing costs more than filling a list of hundreds of rows. All of it is painted once afterwards.
RedrawLock::~RedrawLock() {
  const HWND window = m_window.Handle();
  if (!m_visible || !(GetWindowLong(window, GWL_STYLE) & WS_VISIBLE)) {
    if (m_visible) m_window.Send(WM_SETREDRAW, TRUE);
    m_window.Invalidate();
    return;
  }
  DefWindowProc(window, WM_SETREDRAW, FALSE, 0);
  m_window.Send(WM_SETREDRAW, TRUE);
  DefWindowProc(window, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}
