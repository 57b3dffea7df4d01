#pragma once

#include "standins/host/studio.h"
#include "standins/host/window.h"

namespace standin {

// The MDI child that shows the open message, its timeline and its objects. The view inside it is the message window,
// which plug-ins find by the caption of its parent.
class CanvasWindow {
 public:
  CanvasWindow(StudioPtr studio, HWND client, const RECT& box);

  void UpdateCaption();
  void HideFromPlugins(bool hidden);

 private:
  Window::Answer OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc);
  void OnMouse(POINT point, bool pressed);
  void Export(int number, const char* folder);
  void ClearBackground();

  StudioPtr m_studio;
  std::optional<Stage> m_painted;  // on the host's thread only
  bool m_hidden = false;
  Window m_frame;
  Window m_view;
};

}  // namespace standin
