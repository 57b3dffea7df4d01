#pragma once

#include "framework/window.h"

// A window that one ActiveX control fills. It offers the control no menus, ambient properties or event sink.
class CControlContainer : public CWnd {
 public:
  CControlContainer();
  ~CControlContainer() override;

  // Follows Create or Attach. The control lives until the window is destroyed.
  bool CreateControl(REFCLSID clsid);

  // Null without a control.
  template <class Interface>
  ComPtr<Interface> Control() const {
    return Query<Interface>(m_control.Get());
  }

 private:
  bool PreTranslateMessage(MSG& message) override;
  void OnSize();
  void OnSetFocus();
  void OnDestroy();
  bool DoVerb(LONG verb);
  void CloseControl();

  ComPtr<IOleClientSite> m_site;
  ComPtr<IOleObject> m_control;
};
