#include "module/plugin.h"

#include <vfw.h>

#include "browser/about/about_dialog.h"
#include "framework/ansi.h"
#include "framework/error.h"
#include "media/tags/canvas_tags.h"
#include "media/tags/file_tags.h"
#include "module/browser_control.h"
#include "module/classes.h"
#include "module/custom_primitive_handler.h"
#include "options/options.h"
#include "resources/names.h"
#include "update/update_check.h"
#include "update/updater.h"

CurrentObject<CQuorvanePlugin> g_pCurrentPlugin;

namespace {

constexpr long kMessageLoadedEvent = 0;
constexpr long kMessageSavedEvent = 2;

constexpr char kGlobalLightKind[] = "TamsoGlobalLight";
constexpr wchar_t kOpenBrowserMethod[] = L"Quorvane";

// The browser is reached as any other client would reach it, which also keeps it alive during a call.
class CQuorvaneCtrlDriver : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;

  void TamsoEvent(long event) { Call(m_tamsoEvent, event); }
  void NewThumbnail(const std::string& path) { Call(m_newThumbnail, path); }

 private:
  DispatchMember m_tamsoEvent = Find(L"TamsoEvent");
  DispatchMember m_newThumbnail = Find(L"NewThumbnail");
};

std::optional<CQuorvaneCtrlDriver> CurrentBrowser() {
  if (!g_pCurrentBrowserCtrl) return std::nullopt;
  return CQuorvaneCtrlDriver(ComPtr<IDispatch>(g_pCurrentBrowserCtrl.Get()));
}

}  // namespace

CQuorvanePlugin::CQuorvanePlugin() : COleControl(kPluginClass) {
  AddMethod(1, L"OnInitialize", &CQuorvanePlugin::OnInitialize);
  AddMethod(2, kOpenBrowserMethod, &CQuorvanePlugin::Quorvane);
  AddMethod(3, L"TamsoEvent", &CQuorvanePlugin::TamsoEvent);
  AddMethod(4, L"GLTest", &CQuorvanePlugin::GLTest);
  AddMethod(5, L"CustomPrimitive", &CQuorvanePlugin::CustomPrimitive);
  AddMethod(6, L"Test", &CQuorvanePlugin::Test);
  AddMethod(7, L"OnKeyDown", &CQuorvanePlugin::OnKeyDown);
  AddMethod(DISPID_ABOUTBOX, L"AboutBox", &CQuorvanePlugin::AboutBox);
  BindMessage(WM_CLOSE, &CQuorvanePlugin::IgnoreClose);
}

CQuorvanePlugin::~CQuorvanePlugin() {
  g_pCurrentPlugin.Remove(this);
  if (m_winsock) AVIFileExit();
  if (g_bUpdatePending) GuardQuietly(StartUpdater);
  m_application.ReleaseDispatch();
  m_scanner.Stop();
}

long CQuorvanePlugin::OnInitialize(const COleVariant& tamsoObject, BoolReference status) {
  status = false;
  if (!tamsoObject.Object()) return 0;
  m_application.Attach(tamsoObject.Object());
  RegisterWithHost();
  g_options.Load(m_application);
  PublishRenderOptions();
  g_pCurrentPlugin.Add(this);
  g_pCurrentScanner.Add(&m_scanner);
  StartLibraries();
  status = true;
  return 0;
}

void CQuorvanePlugin::RegisterWithHost() {
  m_application.RegisterObject(kClipObjectKind);
  m_application.RegisterMenuItem(kProductName, "Tools|KRX Event", ToAnsi(kOpenBrowserMethod));
  for (const char* name : {"Prop1", "Prop2", "Prop3", "Prop4"})
    m_application.RegisterObjectProperty(kPropertySet, name, 0, "", {kGlobalLightKind}, "");
  for (const char* name : {kFileNameProperty, kLastRenderProperty})
    m_application.RegisterObjectProperty(kPropertySet, name, 0, "", {kClipObjectKind}, "");
  m_application.RegisterObjectPropertyEditor(kPropertySet, kEditorProgId, {kGlobalLightKind});
}

void CQuorvanePlugin::StartLibraries() {
  if (m_winsock) return;
  AVIFileInit();
  m_winsock.emplace();
}

long CQuorvanePlugin::Quorvane(Unused) {
  if (g_options.CheckAtStartup) CheckForUpdate(/*interactive=*/false, /*atStartup=*/true);
  const SIZE size{m_application.GetRegistryLong(setting::kFrameWidth, 600),
                  m_application.GetRegistryLong(setting::kFrameHeight, 400)};
  const POINT position{m_application.GetRegistryLong(setting::kFrameLeft, 10),
                       m_application.GetRegistryLong(setting::kFrameTop, 10)};
  m_application.MDIFrame(kProductName, position, size, {1024, 768}, {200, 100}, kBrowserProgId);
  return 0;
}

void CQuorvanePlugin::TamsoEvent(const COleVariant& eventId) {
  if (eventId.vt != VT_I4) return;
  if (eventId.lVal == kMessageLoadedEvent) OnMessageLoaded();
  if (eventId.lVal == kMessageSavedEvent) OnMessageSaved();
}

void CQuorvanePlugin::OnMessageLoaded() {
  if (auto browser = CurrentBrowser()) browser->TamsoEvent(kMessageLoadedEvent);
  const auto canvas = g_options.AdvanceToSnapFrame ? m_application.GetActiveCanvas() : nullptr;
  if (!canvas) return;
  const std::optional<MessageInfo> info = ReadMessageInfoTag(canvas->GetCurrentMessage());
  if (info && info->snapEnabled) canvas->SetFrame(info->snapFrame);
}

// The content kinds are written also when the thumbnails fail; the host then hears of that failure.
void CQuorvanePlugin::OnMessageSaved() {
  std::exception_ptr thumbnailFailure;
  if (auto browser = CurrentBrowser(); browser && g_options.MakeThumbnailsOnMsgSave) {
    try {
      if (const std::optional<std::string> path = WriteThumbnailsTag(m_application)) browser->NewThumbnail(*path);
    } catch (...) {
      thumbnailFailure = std::current_exception();
    }
  }
  WriteContentKindsTag(m_application);
  if (thumbnailFailure) std::rethrow_exception(thumbnailFailure);
}

long CQuorvanePlugin::GLTest(Unused) {
  if (const auto scene = m_application.ActiveScene()) scene->ProxyBasedPrimitive("Test Node", kPluginProgId, "Cube");
  return 0;
}

ComPtr<IDispatch> CQuorvanePlugin::CustomPrimitive(const std::string&, const COleVariant& tamsoObject,
                                                   const COleVariant& primAccess) {
  if (!tamsoObject.Object() || !primAccess.Object()) return nullptr;
  return MakeCom<CCustomPrimitiveHandler>(tamsoObject.Object(), primAccess.Object());
}

long CQuorvanePlugin::Test(Unused) {
  const auto scene = m_application.ActiveScene();
  if (!scene) return 0;
  scene->ForEachNode([](const CTamsoObject& node) {
    for (long index = 0, count = node.GetChildCount(); index < count; ++index) node.GetChild(index);
  });
  return 0;
}

long CQuorvanePlugin::OnKeyDown(Unused, unsigned long, unsigned long, unsigned long, BoolReference captured) {
  captured = false;
  return 0;
}

void CQuorvanePlugin::AboutBox() { CAboutDialog(*this).DoModal(); }
