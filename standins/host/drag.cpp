#include "standins/host/drag.h"

#include <windows.h>
#include <shlobj.h>

#include <list>

#include "standins/host/low_memory.h"

namespace standin {
namespace {

constexpr const char* kFormatNames[] = {"TamsoBitmap", "TamsoMessage", "TamsoFont", "TamsoTavrix", "TamsoOrrelan"};

// The object holds a pointer to the characters, before which lie their reference count, length and capacity.
struct DraggedObject {
  static constexpr size_t kTextHeader = 64, kCharacters = kTextHeader + 12;

  explicit DraggedObject(const DragItem& item)
      : format(static_cast<CLIPFORMAT>(RegisterClipboardFormat(kFormatNames[static_cast<int>(item.kind)]))),
        memory(kCharacters + item.path.size() + 1) {
    const auto length = static_cast<int32_t>(item.path.size());
    memory.Write(item.kind == DragKind::kMessage ? 44 : 40,
                 ByteWriter().Little<uintptr_t>(memory.Address() + kCharacters).View());
    memory.Write(kTextHeader, ByteWriter().Little<int32_t>(1).Little<int32_t>(length).Little<int32_t>(length).View());
    memory.Write(kCharacters, AsBytes(item.path));
  }

  CLIPFORMAT format;
  LowMemory memory;
};

class DragData final : public CountedObject<IDataObject> {
 public:
  DragData(StudioPtr studio, const std::vector<DragItem>& items)
      : CountedObject(std::move(studio)), m_objects(items.begin(), items.end()) {}

  STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override {
    const DraggedObject* const object = Find(*format);
    if (!object) return DV_E_FORMATETC;
    *medium = {.tymed = TYMED_HGLOBAL, .hGlobal = GlobalAlloc(GMEM_MOVEABLE, sizeof(long))};
    *static_cast<long*>(GlobalLock(medium->hGlobal)) = object->memory.Address();
    GlobalUnlock(medium->hGlobal);
    return S_OK;
  }
  STDMETHODIMP QueryGetData(FORMATETC* format) override { return Find(*format) ? S_OK : DV_E_FORMATETC; }
  STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC** enumerator) override {
    std::vector<FORMATETC> formats;
    for (const DraggedObject& object : m_objects)
      formats.push_back({object.format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
    return SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), enumerator);
  }
  STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  const DraggedObject* Find(const FORMATETC& format) const {
    for (const DraggedObject& object : m_objects)
      if (object.format == format.cfFormat && (format.tymed & TYMED_HGLOBAL)) return &object;
    return nullptr;
  }

  const std::list<DraggedObject> m_objects;
};

class DropSource final : public ComObject<IDropSource> {
 public:
  // Even with the button up from the start, the target is first asked what it would do.
  STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) || ++m_roundsWithoutButton < 3 ? S_OK : DRAGDROP_S_DROP;
  }
  STDMETHODIMP GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  int m_roundsWithoutButton = 0;
};

}  // namespace

ComPtr<IDataObject> MakeDragData(StudioPtr studio, const std::vector<DragItem>& items) {
  return MakeCom<DragData>(std::move(studio), items);
}

DWORD DragUntilDropped(IDataObject* data) {
  DWORD effect = DROPEFFECT_NONE;
  return DoDragDrop(data, MakeCom<DropSource>().Get(), DROPEFFECT_COPY, &effect) == DRAGDROP_S_DROP ? effect
                                                                                                    : DROPEFFECT_NONE;
}

}  // namespace standin
