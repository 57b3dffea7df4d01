#include "module/browser_control.h"

#include "framework/deadline.h"
#include "framework/error.h"
#include "module/browser_dialog.h"
#include "module/classes.h"
#include "resources/names.h"
#include "resources/resource.h"

CurrentObject<CQuorvaneCtrl> g_pCurrentBrowserCtrl;

CQuorvaneCtrl::CQuorvaneCtrl() : COleControl(kBrowserClass), m_scriptSite(*Identity(), *this, CurrentApplication) {
  AddMethod(1, L"SetTamso", &CQuorvaneCtrl::SetTamso);
  AddMethod(2, L"Close", &CQuorvaneCtrl::CloseMethod);
  AddMethod(3, L"TamsoEvent", &CQuorvaneCtrl::TamsoEvent);
  AddMethod(4, L"NewThumbnail", &CQuorvaneCtrl::NewThumbnail);
  AddMethod(DISPID_ABOUTBOX, L"AboutBox", &CQuorvaneCtrl::AboutBox);
  BindMessage(WM_SIZE, &CQuorvaneCtrl::OnSize);
}

// A client may let go of the control without closing it, as a script does: it then ends as a closed one does.
CQuorvaneCtrl::~CQuorvaneCtrl() {
  GuardQuietly([this] {
    m_scriptSite.CloseEngine();
    CloseBrowser();
  });
}

void* CQuorvaneCtrl::FindInterface(REFIID iid) {
  if (iid == IID_IActiveScriptSite) return static_cast<IActiveScriptSite*>(&m_scriptSite);
  if (iid == IID_IActiveScriptSiteWindow) return static_cast<IActiveScriptSiteWindow*>(&m_scriptSite);
  return COleControl::FindInterface(iid);
}

ComPtr<IDispatch> CQuorvaneCtrl::CurrentApplication() {
  return g_pCurrentBrowserCtrl ? g_pCurrentBrowserCtrl->m_application.Dispatch() : nullptr;
}

long CQuorvaneCtrl::SetTamso(const COleVariant& tamsoObject) {
  if (!tamsoObject.Object()) return 0;
  CloseBrowser();
  m_application.Attach(tamsoObject.Object());
  m_application.SetContext(kPluginProgId);

  // The host may close us at any message that runs from here on.
  const auto dialog = EnsureWindow() ? std::make_shared<CQuorvaneDialog>(*this, m_application) : nullptr;
  if (!dialog || !dialog->CreateModeless()) throw COleException(E_FAIL);
  m_dialog = dialog;
  dialog->Move(ClientRect());
  dialog->Show();
  g_pCurrentBrowserCtrl.Add(this);
  if (FAILED(m_scriptSite.CreateEngine())) ShowMessage("Failure creating quorvane script engine");
  dialog->RestoreFrameState();
  return 0;
}

void CQuorvaneCtrl::NewThumbnail(const std::string& path) {
  if (const auto dialog = m_dialog) dialog->UpdateThumbnail(path);
}

void CQuorvaneCtrl::AboutBox() { CDialog(IDD_ABOUTBOX, *this).DoModal(); }

void CQuorvaneCtrl::OnSize(SIZE size) {
  if (m_dialog) m_dialog->Resize(size);
}

void CQuorvaneCtrl::OnClose() {
  m_scriptSite.CloseEngine();
  CloseBrowser();
}

namespace {

// The host waits for the close, so the workers that are held up get five seconds in all, and are then left to
// finish alone.
constexpr DWORD kClosingPatience = 5000;

// The deadline lasts until the browser's objects have gone, since a transfer that the close cancels ends as the
// stack unwinds.
struct ClosingBrowser {
  ClosingDeadline deadline{kClosingPatience};
  std::shared_ptr<CQuorvaneDialog> dialog;
};

}  // namespace

// A handler of one of the views may be waiting further up the stack, so the objects go later than their windows.
void CQuorvaneCtrl::CloseBrowser() {
  g_pCurrentBrowserCtrl.Remove(this);
  if (!m_dialog) return;
  const auto closing = std::make_shared<ClosingBrowser>();
  closing->dialog = std::move(m_dialog);
  closing->dialog->DestroyWindow();
  DeleteWhenUnwound(closing);
}
