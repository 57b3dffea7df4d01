#include "framework/control_container.h"

namespace {

template <class Interface>
HRESULT NoSuch(Interface** out, HRESULT status) {
  if (out) *out = nullptr;
  return status;
}

// The control may keep its site beyond the container's life, so the site knows the window by its handle only.
class ControlSite final : public ComObject<IOleClientSite, IOleInPlaceSite, IOleInPlaceFrame> {
 public:
  explicit ControlSite(HWND window) : m_window(window) {}

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override { return NoSuch(moniker, E_NOTIMPL); }
  STDMETHODIMP GetContainer(IOleContainer** container) override { return NoSuch(container, E_NOINTERFACE); }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow
  STDMETHODIMP GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = m_window;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position, RECT* clip,
                                OLEINPLACEFRAMEINFO* info) override {
    if (!document || !position || !clip || !info) return E_POINTER;
    *document = nullptr;
    GetClientRect(m_window, position);
    *clip = *position;
    *info = {.cb = info->cb, .hwndFrame = GetAncestor(m_window, GA_ROOT)};
    return ComPtr<IOleInPlaceFrame>(this).CopyTo(frame);
  }
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(const RECT*) override { return S_OK; }

  // IOleInPlaceFrame
  STDMETHODIMP GetBorder(RECT*) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(const RECT*) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(const RECT*) override { return S_OK; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP InsertMenus(HMENU, OLEMENUGROUPWIDTHS*) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(MSG*, WORD) override { return S_FALSE; }

 private:
  void* FindInterface(REFIID iid) override {
    if (iid == IID_IOleWindow || iid == IID_IOleInPlaceUIWindow) return static_cast<IOleInPlaceFrame*>(this);
    return ComObject::FindInterface(iid);
  }

  const HWND m_window;
};

}  // namespace

CControlContainer::CControlContainer() {
  BindMessage(WM_SIZE, &CControlContainer::OnSize);
  BindMessage(WM_SETFOCUS, &CControlContainer::OnSetFocus);
  BindMessage(WM_DESTROY, &CControlContainer::OnDestroy);
}

CControlContainer::~CControlContainer() { CloseControl(); }

bool CControlContainer::CreateControl(REFCLSID clsid) {
  CloseControl();
  m_site = MakeCom<ControlSite>(Handle());
  m_control = CreateInstance<IOleObject>(clsid);
  if (m_control && SUCCEEDED(m_control->SetClientSite(m_site.Get())) && DoVerb(OLEIVERB_INPLACEACTIVATE)) {
    EnablePreTranslation();
    return true;
  }
  CloseControl();
  return false;
}

bool CControlContainer::DoVerb(LONG verb) {
  const RECT area = ClientRect();
  const ComPtr<IOleObject> control = m_control;
  return control && SUCCEEDED(control->DoVerb(verb, nullptr, m_site.Get(), 0, Handle(), &area));
}

void CControlContainer::CloseControl() {
  const ComPtr<IOleObject> control = std::move(m_control);
  if (!control) return;
  control->Close(OLECLOSE_NOSAVE);
  control->SetClientSite(nullptr);
}

bool CControlContainer::PreTranslateMessage(MSG& message) {
  const auto active = Control<IOleInPlaceActiveObject>();
  return active && active->TranslateAccelerator(&message) == S_OK;
}

void CControlContainer::OnSize() {
  const RECT area = ClientRect();
  if (const auto inPlace = Control<IOleInPlaceObject>()) inPlace->SetObjectRects(&area, &area);
}

void CControlContainer::OnSetFocus() { DoVerb(OLEIVERB_UIACTIVATE); }

void CControlContainer::OnDestroy() {
  CloseControl();
  Default();
}
