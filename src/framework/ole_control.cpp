// The control and its container: site, verbs, activation and drawing.
#include "framework/ole_control.h"

#include <shlwapi.h>

#include "framework/ansi.h"
#include "framework/error.h"

namespace {

constexpr DWORD kControlStyle = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;

}  // namespace

COleControl::COleControl(const ClassInfo& info) : m_class(info) {
  BindMessage(WM_PAINT, &COleControl::OnPaint);
  BindMessage(WM_MOUSEACTIVATE, &COleControl::OnMouseActivate);
}

void* COleControl::FindInterface(REFIID iid) {
  if (iid == Control().dispatch) return static_cast<IDispatch*>(this);
  if (iid == IID_IOleWindow) return static_cast<IOleInPlaceObject*>(this);
  if (iid == IID_IViewObject) return static_cast<IViewObject2*>(this);
  if (iid == IID_IPersist) return static_cast<IPersistStreamInit*>(this);
  if (iid == IID_IProvideClassInfo) return static_cast<IProvideClassInfo2*>(this);
  return ComObject::FindInterface(iid);
}

STDMETHODIMP COleControl::SetClientSite(IOleClientSite* site) {
  if (!site && m_site) Close(OLECLOSE_NOSAVE);
  m_site = ComPtr(site);
  if (Control().miscStatus & OLEMISC_SIMPLEFRAME) m_simpleFrameSite = Query<ISimpleFrameSite>(site);
  return S_OK;
}

STDMETHODIMP COleControl::Close(DWORD) {
  const ComPtr<IUnknown> alive(Identity());
  GuardQuietly([this] { OnClose(); });
  InPlaceDeactivate();
  DestroyWindow();
  if (m_adviseHolder) m_adviseHolder->SendOnClose();
  return S_OK;
}

STDMETHODIMP COleControl::DoVerb(LONG verb, MSG*, IOleClientSite*, LONG, HWND parent, const RECT*) {
  // The container may close us, or let go of us, within any call that we make to it.
  const ComPtr<IUnknown> alive(Identity());
  return GuardCom([&] {
    switch (verb) {
      case OLEIVERB_INPLACEACTIVATE: return InPlaceActivate();
      case OLEIVERB_PRIMARY:
      case OLEIVERB_SHOW:
      case OLEIVERB_UIACTIVATE: return UIActivate();
      case OLEIVERB_HIDE: return InPlaceDeactivate();
      case OLEIVERB_PROPERTIES: return ShowProperties(parent);
      default: return verb > 0 && SUCCEEDED(UIActivate()) ? OLEOBJ_S_INVALIDVERB : E_NOTIMPL;
    }
  });
}

HRESULT COleControl::InPlaceActivate() {
  if (m_inPlaceSite) return S_OK;
  const ComPtr<IOleInPlaceSite> site = Query<IOleInPlaceSite>(m_site.Get());
  if (!site || site->CanInPlaceActivate() != S_OK) return E_FAIL;
  ThrowIfFailed(site->OnInPlaceActivate());
  m_inPlaceSite = site;

  HWND parent = nullptr;
  RECT position{}, clip{};
  OLEINPLACEFRAMEINFO frameInfo{sizeof frameInfo};
  if (FAILED(site->GetWindow(&parent)) ||
      FAILED(site->GetWindowContext(m_frame.Put(), m_documentWindow.Put(), &position, &clip, &frameInfo)) ||
      !PlaceWindow(parent, position)) {
    InPlaceDeactivate();
    return E_FAIL;
  }
  if (const ComPtr<IOleClientSite> clientSite = m_site) clientSite->ShowObject();
  return m_inPlaceSite ? S_OK : E_FAIL;
}

bool COleControl::PlaceWindow(HWND parent, const RECT& position) {
  if (!Handle() && !Create(parent, {.style = WS_CHILD | kControlStyle, .exStyle = WS_EX_CONTROLPARENT})) return false;
  if (GetAncestor(Handle(), GA_PARENT) != parent) {
    SetWindowLong(Handle(), GWL_STYLE, WS_CHILD | kControlStyle);
    SetParent(Handle(), parent);
  }
  Move(position);
  ShowWindow(Handle(), SW_SHOWNA);
  return true;
}

bool COleControl::EnsureWindow() {
  return Handle() || (m_site && SUCCEEDED(InPlaceActivate())) ||
         Create(nullptr, {.style = WS_POPUP | kControlStyle, .exStyle = WS_EX_CONTROLPARENT});
}

HRESULT COleControl::UIActivate() {
  if (const HRESULT status = InPlaceActivate(); FAILED(status) || m_uiActive) return status;
  ThrowIfFailed(ComPtr(m_inPlaceSite)->OnUIActivate());
  if (!m_inPlaceSite) return E_FAIL;
  m_uiActive = true;
  AnnounceActiveObject(this);
  if (!IsChild(Handle(), GetFocus())) SetFocus(Handle());
  return S_OK;
}

void COleControl::AnnounceActiveObject(IOleInPlaceActiveObject* object) {
  if (m_frame) m_frame->SetActiveObject(object, nullptr);
  if (m_documentWindow) m_documentWindow->SetActiveObject(object, nullptr);
}

STDMETHODIMP COleControl::UIDeactivate() {
  if (!std::exchange(m_uiActive, false)) return S_OK;
  AnnounceActiveObject(nullptr);
  if (const ComPtr<IOleInPlaceSite> site = m_inPlaceSite) site->OnUIDeactivate(FALSE);
  return S_OK;
}

STDMETHODIMP COleControl::InPlaceDeactivate() {
  UIDeactivate();
  const ComPtr<IOleInPlaceSite> site = std::move(m_inPlaceSite);
  if (!site) return S_OK;
  Show(false);
  m_frame.Reset();
  m_documentWindow.Reset();
  site->OnInPlaceDeactivate();
  return S_OK;
}

HRESULT COleControl::ShowProperties(HWND parent) {
  if (!Control().propertyPage) return E_NOTIMPL;
  const ComPtr<IOleControlSite> site = Query<IOleControlSite>(m_site.Get());
  if (site && site->ShowPropertyFrame() == S_OK) return S_OK;
  IUnknown* self = Identity();
  CLSID page = *Control().propertyPage;
  return OleCreatePropertyFrame(parent, 0, 0, ToWide(LoadResourceString(m_class.typeName)).c_str(), 1, &self, 1, &page,
                                LOCALE_USER_DEFAULT, 0, nullptr);
}

STDMETHODIMP COleControl::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = Handle();
  return *window ? S_OK : E_FAIL;
}

STDMETHODIMP COleControl::SetObjectRects(const RECT* position, const RECT*) {
  if (!position) return E_POINTER;
  Move(*position);
  return S_OK;
}

STDMETHODIMP COleControl::GetUserType(DWORD, LPOLESTR* name) {
  if (!name) return E_POINTER;
  return GuardCom([&] { return SHStrDupA(LoadResourceString(m_class.typeName).c_str(), name); });
}

STDMETHODIMP COleControl::SetExtent(DWORD aspect, SIZEL* size) {
  if (!size) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  m_extent = *size;
  return S_OK;
}

STDMETHODIMP COleControl::GetExtent(DWORD aspect, SIZEL* size) {
  if (!size) return E_POINTER;
  *size = m_extent;
  return aspect == DVASPECT_CONTENT ? S_OK : DV_E_DVASPECT;
}

STDMETHODIMP COleControl::GetMiscStatus(DWORD, DWORD* status) {
  if (!status) return E_POINTER;
  *status = Control().miscStatus;
  return S_OK;
}

STDMETHODIMP COleControl::Advise(IAdviseSink* sink, DWORD* cookie) {
  if (!sink || !cookie) return E_POINTER;
  if (!m_adviseHolder && FAILED(CreateOleAdviseHolder(m_adviseHolder.Put()))) return E_OUTOFMEMORY;
  return m_adviseHolder->Advise(sink, cookie);
}

STDMETHODIMP COleControl::Unadvise(DWORD cookie) {
  return m_adviseHolder ? m_adviseHolder->Unadvise(cookie) : OLE_E_NOCONNECTION;
}

STDMETHODIMP COleControl::EnumAdvise(IEnumSTATDATA** enumerator) {
  if (!enumerator) return E_POINTER;
  *enumerator = nullptr;
  return m_adviseHolder ? m_adviseHolder->EnumAdvise(enumerator) : S_OK;
}

STDMETHODIMP COleControl::SetAdvise(DWORD, DWORD, IAdviseSink* sink) {
  m_viewSink = ComPtr(sink);
  return S_OK;
}

STDMETHODIMP COleControl::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
  if (aspects) *aspects = DVASPECT_CONTENT;
  if (flags) *flags = 0;
  return sink ? m_viewSink.CopyTo(sink) : S_OK;
}

STDMETHODIMP COleControl::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, const RECTL* bounds,
                               const RECTL*, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (!dc || !bounds) return E_INVALIDARG;
  return GuardCom([&] {
    OnDraw(dc, {bounds->left, bounds->top, bounds->right, bounds->bottom});
    return S_OK;
  });
}

void COleControl::OnDraw(HDC dc, const RECT& bounds) { FillRect(dc, &bounds, GetSysColorBrush(COLOR_BTNFACE)); }

void COleControl::OnPaint() { OnDraw(CPaintDC(Handle()), ClientRect()); }

LRESULT COleControl::OnMouseActivate() {
  if (m_inPlaceSite) GuardQuietly([this] { UIActivate(); });
  return Default();
}

// A container that supports simple frames sees each message before and after the control does.
LRESULT COleControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The container may let go of the control within any message.
  const ComPtr<IUnknown> alive(Identity());
  const ComPtr<ISimpleFrameSite> site = m_simpleFrameSite;
  if (!site) return CWnd::WindowProc(message, wParam, lParam);

  const HWND window = Handle();
  LRESULT result = 0;
  DWORD cookie = 0;
  const HRESULT filtered = site->PreMessageFilter(window, message, wParam, lParam, &result, &cookie);
  if (filtered == S_FALSE) return result;
  result = CWnd::WindowProc(message, wParam, lParam);
  if (filtered == S_OK) site->PostMessageFilter(window, message, wParam, lParam, &result, cookie);
  return result;
}

void COleControl::PostNcDestroy() {
  const ComPtr<IUnknown> alive(Identity());
  OnClose();
}
