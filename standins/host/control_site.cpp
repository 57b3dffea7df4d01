#include "standins/host/control_site.h"

#include <olectl.h>

#include "framework/ansi.h"
#include "framework/error.h"

namespace standin {

class EmbeddedControl::Site final
    : public CountedObject<IOleClientSite, IOleInPlaceSite, IOleInPlaceFrame, IOleControlSite, IDispatch> {
 public:
  Site(StudioPtr studio, HWND window) : CountedObject(std::move(studio)), m_window(window) {}

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return S_OK; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override { return *moniker = nullptr, E_NOTIMPL; }
  STDMETHODIMP GetContainer(IOleContainer** container) override { return *container = nullptr, E_NOINTERFACE; }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP GetWindow(HWND* window) override { return *window = m_window, S_OK; }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position, RECT* clip,
                                OLEINPLACEFRAMEINFO* info) override {
    *frame = ComPtr<IOleInPlaceFrame>(this).Detach();
    *document = nullptr;
    GetClientRect(m_window, position);
    *clip = *position;
    *info = {sizeof *info, TRUE, GetAncestor(m_window, GA_ROOT)};
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return S_OK; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(const RECT*) override { return S_OK; }

  // IOleInPlaceFrame
  STDMETHODIMP GetBorder(RECT*) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP InsertMenus(HMENU, OLEMENUGROUPWIDTHS*) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(MSG*, WORD) override { return S_FALSE; }

  // IOleControlSite
  STDMETHODIMP OnControlInfoChanged() override { return S_OK; }
  STDMETHODIMP LockInPlaceActive(BOOL) override { return S_OK; }
  STDMETHODIMP GetExtendedControl(IDispatch** control) override { return *control = nullptr, E_NOTIMPL; }
  STDMETHODIMP TransformCoords(POINTL*, POINTF*, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(MSG*, DWORD) override { return S_FALSE; }
  STDMETHODIMP OnFocus(BOOL) override { return S_OK; }
  STDMETHODIMP ShowPropertyFrame() override { return E_NOTIMPL; }

  // IDispatch, for the ambient properties
  STDMETHODIMP GetTypeInfoCount(UINT* count) override { return *count = 0; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id != DISPID_AMBIENT_USERMODE || !result) return DISP_E_MEMBERNOTFOUND;
    *result = COleVariant(true).Detach();
    return S_OK;
  }

 private:
  void* FindInterface(REFIID iid) override {
    if (iid == IID_IOleWindow || iid == IID_IOleInPlaceUIWindow) return static_cast<IOleInPlaceFrame*>(this);
    return CountedObject::FindInterface(iid);
  }

  const HWND m_window;
};

ComPtr<IDispatch> CreateByProgId(const std::string& progId) {
  CLSID clsid;
  ComPtr<IDispatch> object;
  if (SUCCEEDED(CLSIDFromProgID(ToWide(progId).c_str(), &clsid))) object = CreateInstance<IDispatch>(clsid);
  if (!object) throw std::runtime_error("Cannot create " + progId);
  return object;
}

EmbeddedControl::EmbeddedControl(StudioPtr studio, const std::string& progId, HWND parent, const RECT& box)
    : m_object(CreateByProgId(progId)), m_ole(Query<IOleObject>(m_object.Get())) {
  if (!m_ole) throw std::runtime_error(progId + " is not a control");
  m_window.Create({.className = "TamsoSite", .box = box, .parent = parent});
  m_site = MakeCom<Site>(std::move(studio), m_window);
  try {
    Embed();
  } catch (...) {
    Close();
    throw;
  }
}

EmbeddedControl::~EmbeddedControl() { Close(); }

void EmbeddedControl::Embed() {
  DWORD status = 0;
  m_ole->GetMiscStatus(DVASPECT_CONTENT, &status);
  const bool siteFirst = status & OLEMISC_SETCLIENTSITEFIRST;
  if (siteFirst) ThrowIfFailed(m_ole->SetClientSite(m_site.Get()));
  if (const auto persist = Query<IPersistStreamInit>(m_ole.Get())) ThrowIfFailed(persist->InitNew());
  if (!siteFirst) ThrowIfFailed(m_ole->SetClientSite(m_site.Get()));
  if (!(status & OLEMISC_INVISIBLEATRUNTIME)) DoVerb(OLEIVERB_INPLACEACTIVATE);
}

void EmbeddedControl::Close() {
  if (const auto inPlace = Query<IOleInPlaceObject>(m_ole.Get())) inPlace->InPlaceDeactivate();
  m_ole->Close(OLECLOSE_NOSAVE);
  m_ole->SetClientSite(nullptr);
}

void EmbeddedControl::DoVerb(LONG verb) {
  const RECT box = m_window.ClientBox();
  ThrowIfFailed(m_ole->DoVerb(verb, nullptr, m_site.Get(), 0, m_window, &box));
}

void EmbeddedControl::Move(const RECT& box) {
  m_window.Move(box);
  const RECT inside = m_window.ClientBox();
  if (const auto inPlace = Query<IOleInPlaceObject>(m_ole.Get())) inPlace->SetObjectRects(&inside, &inside);
}

void EmbeddedControl::Focus() { DoVerb(OLEIVERB_UIACTIVATE); }

bool EmbeddedControl::TranslateKey(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST || !IsChild(m_window, message.hwnd)) return false;
  const auto active = Query<IOleInPlaceActiveObject>(m_ole.Get());
  return active && active->TranslateAccelerator(&message) == S_OK;
}

}  // namespace standin
