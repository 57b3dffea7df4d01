#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace standin {

// A window whose messages go to a function. It is destroyed with its owner, unless it has gone before.
class Window {
 public:
  // No answer leaves the message to the default procedure.
  using Answer = std::optional<LRESULT>;
  using Handler = std::function<Answer(UINT, WPARAM, LPARAM)>;

  struct Options {
    const char* className;
    std::string caption;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    DWORD extendedStyle = 0;
    RECT box{};
    HWND parent = nullptr;
  };

  Window() = default;
  Window(const Window&) = delete;
  ~Window() { Destroy(); }

  void Create(const Options& options, Handler handler = {});
  void CreateMdiChild(const char* className, HWND client, const std::string& caption, const RECT& box, Handler handler);
  void Destroy();

  operator HWND() const { return m_window; }
  RECT ClientBox() const;
  void Move(const RECT& box) const;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_window = nullptr;
  bool m_isMdiChild = false;
  Handler m_handler;
};

}  // namespace standin
