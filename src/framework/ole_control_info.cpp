// What the control tells about itself: persistence, type information, property pages and its event source.
#include <algorithm>

#include "framework/error.h"
#include "framework/ole_control.h"

namespace {

constexpr long kVersion = 0x10000;
constexpr wchar_t kContentsStream[] = L"Contents";

struct StoredState {
  long version;
  SIZEL extent;
  DWORD stockProperties;  // none
};

ComPtr<ITypeInfo> TypeInfoOf(REFGUID guid) {
  ComPtr<ITypeInfo> info;
  if (const ComPtr<ITypeLib> library = LoadModuleTypeLibrary()) library->GetTypeInfoOfGuid(guid, info.Put());
  return info;
}

// The event interfaces are empty, so a sink is accepted but need not be kept.
class SilentConnectionPoint final : public ComObject<IConnectionPoint> {
 public:
  SilentConnectionPoint(IConnectionPointContainer* container, REFIID events)
      : m_container(container), m_events(events) {}

  STDMETHODIMP GetConnectionInterface(IID* iid) override {
    if (!iid) return E_POINTER;
    *iid = m_events;
    return S_OK;
  }
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override {
    return m_container.CopyTo(container);
  }
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
    if (!sink || !cookie) return E_POINTER;
    *cookie = 1;
    return S_OK;
  }
  STDMETHODIMP Unadvise(DWORD) override { return S_OK; }
  STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

 private:
  const ComPtr<IConnectionPointContainer> m_container;
  const IID m_events;
};

}  // namespace

STDMETHODIMP COleControl::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = m_class.clsid;
  return S_OK;
}

STDMETHODIMP COleControl::Load(IStream* stream) {
  if (!stream) return E_POINTER;
  StoredState state{};
  ULONG read = 0;
  if (FAILED(stream->Read(&state, sizeof state, &read)) || read != sizeof state) return STG_E_READFAULT;
  m_extent = state.extent;
  return S_OK;
}

STDMETHODIMP COleControl::Save(IStream* stream, BOOL) {
  const StoredState state{kVersion, m_extent};
  return stream ? stream->Write(&state, sizeof state, nullptr) : E_POINTER;
}

STDMETHODIMP COleControl::GetSizeMax(ULARGE_INTEGER* size) {
  if (!size) return E_POINTER;
  size->QuadPart = sizeof(StoredState);
  return S_OK;
}

STDMETHODIMP COleControl::Load(IPropertyBag* bag, IErrorLog*) {
  if (!bag) return E_POINTER;
  for (const auto& [name, side] : {std::pair(L"_ExtentX", &m_extent.cx), {L"_ExtentY", &m_extent.cy}}) {
    COleVariant value(*side);
    if (SUCCEEDED(bag->Read(name, &value, nullptr)) && value.vt == VT_I4) *side = value.lVal;
  }
  return S_OK;
}

STDMETHODIMP COleControl::Save(IPropertyBag* bag, BOOL, BOOL) {
  if (!bag) return E_POINTER;
  using Property = std::pair<const wchar_t*, long>;
  for (const auto& [name, number] :
       {Property(L"_Version", kVersion), {L"_ExtentX", m_extent.cx}, {L"_ExtentY", m_extent.cy}}) {
    COleVariant value(number);
    if (const HRESULT status = bag->Write(name, &value); FAILED(status)) return status;
  }
  return S_OK;
}

STDMETHODIMP COleControl::Load(IStorage* storage) {
  if (!storage) return E_POINTER;
  ComPtr<IStream> stream;
  const HRESULT status =
      storage->OpenStream(kContentsStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.Put());
  return FAILED(status) ? status : Load(stream.Get());
}

STDMETHODIMP COleControl::Save(IStorage* storage, BOOL) {
  if (!storage) return E_POINTER;
  ComPtr<IStream> stream;
  const HRESULT status =
      storage->CreateStream(kContentsStream, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.Put());
  return FAILED(status) ? status : Save(stream.Get(), FALSE);
}

ComPtr<ITypeInfo> COleControl::DispatchTypeInfo() { return TypeInfoOf(Control().dispatch); }

STDMETHODIMP COleControl::GetClassInfo(ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = TypeInfoOf(m_class.clsid).Detach();
  return *info ? S_OK : TYPE_E_CANTLOADLIBRARY;
}

STDMETHODIMP COleControl::GetGUID(DWORD kind, GUID* guid) {
  if (!guid) return E_POINTER;
  if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
  *guid = Control().events;
  return S_OK;
}

STDMETHODIMP COleControl::GetPages(CAUUID* pages) {
  if (!pages) return E_POINTER;
  *pages = {};
  if (!Control().propertyPage) return S_OK;
  auto* const page = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
  if (!page) return E_OUTOFMEMORY;
  *page = *Control().propertyPage;
  *pages = {1, page};
  return S_OK;
}

STDMETHODIMP COleControl::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  if (iid != Control().events) return CONNECT_E_NOCONNECTION;
  return GuardCom([&] { return MakeCom<SilentConnectionPoint>(this, iid).CopyTo(point); });
}
