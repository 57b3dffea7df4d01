#pragma once

#include <memory>

#include "framework/current_object.h"
#include "framework/ole_control.h"
#include "host/application.h"
#include "module/script_site.h"

class CQuorvaneDialog;

// The control that the host puts into a frame of its own. It is empty until it is given the application object.
class CQuorvaneCtrl final : public COleControl {
 public:
  CQuorvaneCtrl();

 private:
  ~CQuorvaneCtrl() override;

  long SetTamso(const COleVariant& tamsoObject);
  void NewThumbnail(const std::string& path);
  void AboutBox();
  // The host calls these two, and there is nothing for them to do.
  void CloseMethod() {}
  void TamsoEvent(long) {}

  void* FindInterface(REFIID iid) override;
  void OnClose() override;
  void OnSize(SIZE size);
  void CloseBrowser();
  static ComPtr<IDispatch> CurrentApplication();

  CTamsoApplication m_application;
  CScriptSite m_scriptSite;
  std::shared_ptr<CQuorvaneDialog> m_dialog;
};

// The browser that gets the host's events: the one opened last of those still open.
extern CurrentObject<CQuorvaneCtrl> g_pCurrentBrowserCtrl;
