/*
 * Carries blocks of global memory through OLE drag and drop, both ways. Going out, a copy of the
 * blocks sits in one COM object that is data object and drop source at once while the system runs
 * the drag. Coming in, the system calls a COM receiver registered for a window, which passes the
 * drag on to the target's virtual methods. The receiver is counted apart from its target, so the
 * two are disconnected when the target is revoked.
 */
#include "framework/drag_drop.h"

#include <shlobj.h>

#include "framework/clipboard.h"
#include "framework/error.h"
#include "framework/scope.h"

namespace {

FORMATETC GlobalFormat(CLIPFORMAT format) { return {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

class DraggedBlocks final : public ComObject<IDataObject, IDropSource> {
 public:
  explicit DraggedBlocks(std::map<CLIPFORMAT, Bytes> blocks) : m_blocks(std::move(blocks)) {}

  STDMETHODIMP QueryGetData(FORMATETC* format) override {
    if (!format) return E_INVALIDARG;
    if (!m_blocks.contains(format->cfFormat)) return DV_E_FORMATETC;
    // The tymed field is a set of bits: a caller that takes HGLOBAL or ISTREAM passes 1 | 4 = 5,
    // and 5 & 1 is enough for S_OK.
    return (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_TYMED;
  }
  STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (!medium) return E_INVALIDARG;
    *medium = {};
    if (const HRESULT status = QueryGetData(format); FAILED(status)) return status;
    // The query has shown that the key exists, so operator[] adds no empty block. The memory now
    // belongs to the medium, and the caller frees it with ReleaseStgMedium.
    medium->hGlobal = MakeGlobal(m_blocks[format->cfFormat]).release();
    if (!medium->hGlobal) return E_OUTOFMEMORY;
    medium->tymed = TYMED_HGLOBAL;
    return S_OK;
  }
  STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    // Growing the vector may throw, which GuardCom turns into E_OUTOFMEMORY.
    return GuardCom([&] {
      std::vector<FORMATETC> formats;
      for (const auto& [format, bytes] : m_blocks) formats.push_back(GlobalFormat(format));
      return SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), enumerator);
    });
  }
  STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

  STDMETHODIMP QueryContinueDrag(BOOL escapePressed, DWORD keys) override {
    // Tested before the left button, so pressing the right one during a drag cancels it even while
    // both are down.
    if (escapePressed || (keys & MK_RBUTTON)) return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  STDMETHODIMP GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  std::map<CLIPFORMAT, Bytes> m_blocks;
};

}  // namespace

bool COleDataObject::IsDataAvailable(CLIPFORMAT format) const {
  FORMATETC wanted = GlobalFormat(format);
  return m_data && m_data->QueryGetData(&wanted) == S_OK;
}

std::optional<Bytes> COleDataObject::GetGlobalData(CLIPFORMAT format) const {
  FORMATETC wanted = GlobalFormat(format);
  STGMEDIUM medium{};
  if (!m_data || FAILED(m_data->GetData(&wanted, &medium))) return std::nullopt;
  // Set up only after GetData succeeded, it frees the medium on both outcomes below, also when the
  // source answered with another kind than HGLOBAL.
  const ScopeExit release([&medium] { ReleaseStgMedium(&medium); });
  return medium.tymed == TYMED_HGLOBAL ? ReadGlobal(medium.hGlobal) : std::nullopt;
}

// The system may hold this longer than the target lives.
class COleDropTarget::Receiver final : public ComObject<IDropTarget> {
 public:
  Receiver(COleDropTarget& target, CWnd& window) : m_target(&target), m_window(window) {}
  void Disconnect() { m_target = nullptr; }

  STDMETHODIMP DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) override {
    // DragOver is given no data object, so this one is kept until DragLeave or Drop.
    m_data = COleDataObject(data);
    return Answer(effect, [&] { return m_target->OnDragEnter(m_data, {point.x, point.y}); });
  }
  STDMETHODIMP DragOver(DWORD, POINTL point, DWORD* effect) override {
    return Answer(effect, [&] { return m_target->OnDragOver(m_data, {point.x, point.y}); });
  }
  STDMETHODIMP DragLeave() override {
    m_data = COleDataObject(nullptr);
    if (m_target) GuardQuietly([this] { m_target->OnDragLeave(); });
    return S_OK;
  }
  STDMETHODIMP Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) override {
    m_data = COleDataObject(nullptr);
    // The body reads *effect only after Answer has checked the pointer for null.
    return Answer(effect, [&] { return DropIfAccepted(COleDataObject(data), {point.x, point.y}, *effect); });
  }

 private:
  // The source's allowed effects come in through *effect and the answer goes out masked by them:
  // allowed 1 (copy) and chosen 2 (move) give 0. A disconnected receiver answers none.
  template <class Body>
  HRESULT Answer(DWORD* effect, Body body) {
    if (!effect) return E_INVALIDARG;
    // The body may revoke the target and so drop its reference to this object; this one lasts
    // until the return.
    const ComPtr<Receiver> alive(this);
    DWORD chosen = DROPEFFECT_NONE;
    // A drop may run for long, and the browser may be closed meanwhile.
    if (m_target) m_window.RunAsHandler([&] { chosen = body(); });
    *effect &= chosen;
    return S_OK;
  }

  DWORD DropIfAccepted(const COleDataObject& data, POINT point, DWORD allowed) {
    // The target is asked again at the drop itself. Masking before OnDrop keeps it from carrying
    // out an effect that the source does not allow; the target then gets OnDragLeave instead.
    const DWORD effect = m_target->OnDragOver(data, point) & allowed;
    if (effect == DROPEFFECT_NONE) m_target->OnDragLeave();
    return effect != DROPEFFECT_NONE && m_target->OnDrop(data, point) ? effect : DROPEFFECT_NONE;
  }

  COleDropTarget* m_target;
  CWnd& m_window;
  COleDataObject m_data{nullptr};
};

COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget() { Revoke(); }

bool COleDropTarget::Register(CWnd& window) {
  // Clears m_window as well, so the result below speaks for this registration alone.
  Revoke();
  m_receiver = MakeCom<Receiver>(*this, window);
  // RegisterDragDrop needs a thread that has called OleInitialize.
  if (SUCCEEDED(RegisterDragDrop(window.Handle(), m_receiver.Get()))) m_window = window.Handle();
  return m_window != nullptr;
}

// Can be called repeatedly, since m_window and m_receiver are emptied. Disconnect comes before
// Reset because the system may still hold the receiver, whose later calls must find no target.
void COleDropTarget::Revoke() {
  if (m_window) RevokeDragDrop(std::exchange(m_window, nullptr));
  if (m_receiver) m_receiver->Disconnect();
  m_receiver.Reset();
}

DWORD COleDataSource::DoDragDrop(DWORD allowedEffects) const {
  const ComPtr<DraggedBlocks> blocks = MakeCom<DraggedBlocks>(m_blocks);
  DWORD effect = DROPEFFECT_NONE;
  // A cancelled drag also returns a success code, so only DRAGDROP_S_DROP makes the effect count.
  return ::DoDragDrop(blocks.Get(), blocks.Get(), allowedEffects, &effect) == DRAGDROP_S_DROP ? effect
                                                                                              : DROPEFFECT_NONE;
}
