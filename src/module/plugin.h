#pragma once

#include <winsock2.h>

#include <optional>

#include "framework/current_object.h"
#include "framework/ole_control.h"
#include "framework/socket.h"
#include "host/application.h"
#include "media/watch/file_watch.h"

// The host's way into the module: it registers us, opens the browser and relays the host's events.
class CQuorvanePlugin final : public COleControl {
 public:
  CQuorvanePlugin();

 private:
  ~CQuorvanePlugin() override;

  long OnInitialize(const COleVariant& tamsoObject, BoolReference status);
  long Quorvane(Unused options);
  void TamsoEvent(const COleVariant& eventId);
  long GLTest(Unused options);
  ComPtr<IDispatch> CustomPrimitive(const std::string& objectName, const COleVariant& tamsoObject,
                                    const COleVariant& primAccess);
  long Test(Unused);
  long OnKeyDown(Unused, unsigned long keyCode, unsigned long repeatCount, unsigned long flags, BoolReference captured);
  void AboutBox();

  void RegisterWithHost();
  void StartLibraries();
  void OnMessageLoaded();
  void OnMessageSaved();
  void IgnoreClose() {}

  CTamsoApplication m_application;
  CFileWatch m_scanner;
  std::optional<WinsockSession> m_winsock;  // present once the libraries are started
};

extern CurrentObject<CQuorvanePlugin> g_pCurrentPlugin;
