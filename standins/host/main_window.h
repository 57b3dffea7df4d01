#pragma once

#include <list>

#include "standins/host/canvas_window.h"
#include "standins/host/control_site.h"

namespace standin {

struct MenuCommand {
  // Such as "File|Open...".
  std::string path;
  std::function<void()> action;
};

// The MDI frame, with the canvas and the frames that hold a plug-in's controls.
class MainWindow {
 public:
  MainWindow(StudioPtr studio, std::function<void()> onClose);

  HWND Handle() const { return m_window; }
  CanvasWindow& Canvas() { return *m_canvas; }

  void SetCommands(std::vector<MenuCommand> commands);
  // Raises when the menu has no such item.
  UINT CommandId(const std::string& path) const;

  ComPtr<IDispatch> OpenFrame(const std::string& caption, const RECT& box, const std::string& progId);
  // Oldest first.
  std::vector<HWND> Frames() const;
  ComPtr<IDispatch> ControlIn(HWND frame) const;
  void CloseFrames() { m_frames.clear(); }

  bool PreTranslate(MSG& message);

 private:
  struct Frame {
    Window::Answer OnMessage(UINT message, WPARAM, LPARAM);

    // Shared, because a key that the control is handling may close the frame.
    std::shared_ptr<EmbeddedControl> control;
    Window window;
  };

  Window::Answer OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  StudioPtr m_studio;
  std::function<void()> m_onClose;
  std::vector<MenuCommand> m_commands;
  HWND m_client = nullptr;
  Window m_window;
  std::optional<CanvasWindow> m_canvas;
  std::list<Frame> m_frames;
};

}  // namespace standin
