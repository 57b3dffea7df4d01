#pragma once

#include <windows.h>
#include <commctrl.h>
#include <olectl.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/com.h"
#include "framework/message_handler.h"

class CTimer;

inline int Width(const RECT& rect) { return rect.right - rect.left; }
inline int Height(const RECT& rect) { return rect.bottom - rect.top; }

// A window class of this module, registered for as long as the object lives.
class WindowClass {
 public:
  explicit WindowClass(const char* name, HBRUSH background = nullptr, UINT style = 0);
  WindowClass(const WindowClass&) = delete;
  ~WindowClass();

  const char* Name() const { return m_name; }

 private:
  const char* m_name;
};

struct WindowOptions {
  const char* className = nullptr;  // a plain window without background when null
  const char* text = "";
  DWORD style = WS_CHILD | WS_VISIBLE;
  DWORD exStyle = 0;
  RECT rect{};
  UINT id = 0;
};

// A window and the handlers of its messages.
//
// The object may outlive its window: Handle() is then null and every operation does nothing. A handler that lets other
// messages run (a modal dialog, a host call, a pump) can therefore go on safely after the host has closed the browser
// under it, provided that the object's owner lets go of it through DeleteWhenUnwound.
//
// An exception that leaves a handler is shown to the operator and goes no further.
class CWnd {
 public:
  CWnd() = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  // Destroys a window that the object created, without calling its handlers any more.
  virtual ~CWnd();

  static CWnd* FromHandle(HWND window);
  // Keys for the windows that pre-translate them are caught by a hook on every message the thread retrieves. It is laid
  // at the first key and lifted after this long without one. For tests.
  static void SetKeyIdleSpell(DWORD milliseconds);
  static bool WatchesEveryMessage();

  bool Create(HWND parent, const WindowOptions& options = {});
  // Takes over the messages of a window that someone else owns, such as a dialog's control.
  bool Attach(HWND window);
  void DestroyWindow();

  HWND Handle() const { return m_window; }
  HWND Parent() const { return GetParent(m_window); }

  template <class W = WPARAM, class L = LPARAM>
  LRESULT Send(UINT message, W wParam = {}, L lParam = {}) const {
    return m_window ? SendMessage(m_window, message, PackParameter(wParam), PackParameter(lParam)) : 0;
  }
  bool Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  // Runs the work as a handler of its own, after the messages that wait now, unless the window has gone by then. A
  // control does not survive being destroyed while it waits for the answer to a notification, so whatever a
  // notification starts that lets other messages run goes through here.
  void PostCall(std::function<void()> work);

  std::string GetText() const;
  void SetText(const std::string& text);
  void AddStyle(DWORD style);
  void Show(bool show = true);
  void Move(const RECT& rect);
  void Resize(SIZE size);
  RECT ClientRect() const;
  POINT ToScreen(POINT point) const;
  void Invalidate();
  // Invalidates and paints at once.
  void Repaint();

  int ShowMessage(const std::string& text, UINT style = MB_OK) const;

  // Gives work that enters by another door than a message the same protection as a handler has.
  void RunAsHandler(const std::function<void()>& work) noexcept;

  // Runs the command's handler; false when there is none.
  virtual bool OnCmdMsg(UINT command);

 protected:
  // Follows Create and Attach. Answering false undoes the creation.
  virtual bool OnCreate() { return true; }
  // Follows the window's last message.
  virtual void PostNcDestroy() {}
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Runs the window's own handling of the message that is being handled. A bound handler replaces that otherwise.
  LRESULT Default();

  // The message loop is the host's, so keys for this window and its children are caught by a hook, on request.
  void EnablePreTranslation();
  // True swallows the key.
  virtual bool PreTranslateMessage(MSG&) { return false; }

  // See message_handler.h for the shapes that a handler may have. A control takes the messages that it sends to its
  // parent, such as WM_DRAWITEM, by binding their reflected form, OCM_DRAWITEM.
  template <class Method>
  void BindMessage(UINT message, Method method) {
    m_handlers[{message}] = MakeMessageHandler(this, method);
  }
  // A menu item or a button; with a code, another WM_COMMAND notification of that control.
  template <class Method>
  void BindCommand(UINT id, Method method, UINT code = BN_CLICKED) {
    m_handlers[{WM_COMMAND, id, code}] = MakeMessageHandler(this, method);
  }
  template <class Method>
  void BindCommands(std::initializer_list<UINT> ids, Method method) {
    for (const UINT id : ids) BindCommand(id, method);
  }
  // WM_NOTIFY from a child control. The handler takes nothing, or the notification's structure by reference.
  template <class Method>
  void BindNotify(UINT id, UINT code, Method method) {
    m_handlers[{WM_NOTIFY, id, code}] = MakeNotifyHandler(this, method);
  }
  // WM_NOTIFY from this control itself.
  template <class Method>
  void BindReflected(UINT code, Method method) {
    m_handlers[{OCM_NOTIFY, 0, code}] = MakeNotifyHandler(this, method);
  }

  // For a window that comes into being elsewhere but is ours to destroy.
  void Adopt(HWND window);
  // Called when a window whose handler is waiting for this one's modal loop has been destroyed.
  virtual void OnCallerDestroyed() {}

  // Marks a call into the object on the thread's stack.
  class CallFrame {
   public:
    explicit CallFrame(CWnd& target, const MSG& message = {});
    CallFrame(const CallFrame&) = delete;
    ~CallFrame();

   private:
    friend class CWnd;
    friend void DeleteWhenUnwound(std::shared_ptr<void> object);

    static thread_local CallFrame* s_innermost;

    ModuleReference m_module;
    CallFrame* const m_outer;
    CWnd* m_target;  // null once the object is gone
    const MSG m_message;
    std::vector<std::shared_ptr<void>> m_doomed;
  };

 private:
  friend void DeleteWhenUnwound(std::shared_ptr<void> object);
  friend class CTimer;

  struct HandlerKey {
    UINT message;
    UINT id = 0;
    UINT code = 0;
    auto operator<=>(const HandlerKey&) const = default;
  };
  class KeyboardHook;

  static LRESULT CALLBACK MessageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT Dispatch(CWnd& target, const MSG& call);
  static WNDPROC FormerProc(HWND window);
  static bool PreTranslateUpwards(MSG& message);

  void Subclass(HWND window);
  void Detach();
  void OnLastMessage();
  void OnPostedCall();
  std::optional<LRESULT> RunHandler(const HandlerKey& key, WPARAM wParam, LPARAM lParam);
  std::optional<LRESULT> Reflect(UINT message, WPARAM wParam, LPARAM lParam);
  std::optional<LRESULT> Route(UINT message, WPARAM wParam, LPARAM lParam);
  std::optional<LRESULT> RunTimer(UINT_PTR id);

  ModuleReference m_module;
  HWND m_window = nullptr;
  bool m_ownsWindow = false;
  bool m_isControl = false;
  std::map<HandlerKey, MessageHandler> m_handlers;
  std::map<UINT_PTR, CTimer*> m_timers;
  std::vector<std::function<void()>> m_postedCalls;
  std::shared_ptr<KeyboardHook> m_keyboardHook;
};

// Lets go of an object once no handler of ours is left on this thread's stack: at once when there is none.
void DeleteWhenUnwound(std::shared_ptr<void> object);

std::string GetWindowString(HWND window);

class [[nodiscard]] CWaitCursor {
 public:
  CWaitCursor() : m_former(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  CWaitCursor(const CWaitCursor&) = delete;
  ~CWaitCursor() { SetCursor(m_former); }

 private:
  HCURSOR m_former;
};

// Keeps a window from painting for the length of a scope.
class [[nodiscard]] RedrawLock {
 public:
  explicit RedrawLock(CWnd& window);
  RedrawLock(const RedrawLock&) = delete;
  ~RedrawLock();

 private:
  CWnd& m_window;
  bool m_visible;  // allowing a hidden window to paint again would show it
};
