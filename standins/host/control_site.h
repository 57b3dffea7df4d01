#pragma once

#include <windows.h>
#include <ocidl.h>

#include <string>

#include "standins/host/automation.h"
#include "standins/host/window.h"

namespace standin {

// Raises when the class is not registered.
ComPtr<IDispatch> CreateByProgId(const std::string& progId);

// One ActiveX control, in-place active in a window of the site's own.
class EmbeddedControl {
 public:
  EmbeddedControl(StudioPtr studio, const std::string& progId, HWND parent, const RECT& box);
  ~EmbeddedControl();

  IDispatch* Object() const { return m_object.Get(); }
  void Move(const RECT& box);
  void Focus();
  // Offers the control a key that is on its way to one of its windows.
  bool TranslateKey(MSG& message);

 private:
  class Site;

  void Embed();
  void Close();
  void DoVerb(LONG verb);

  Window m_window;
  ComPtr<IDispatch> m_object;
  ComPtr<IOleObject> m_ole;
  ComPtr<Site> m_site;
};

}  // namespace standin
