#include "browser/list/file_drop_target.h"

#include "framework/clipboard.h"
#include "resources/names.h"

namespace {

DWORD EffectFor(const COleDataObject& data) {
  const bool isOurs = data.IsDataAvailable(ClipboardFormat(clipboard_format::kMarker));
  return data.IsDataAvailable(CF_HDROP) && !isOurs ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

}  // namespace

DWORD FileDropTarget::OnDragEnter(const COleDataObject& data, POINT point) {
  const DWORD effect = EffectFor(data);
  if (m_dragImages) m_dragImages->DragEnter(m_window.Handle(), data.Get(), &point, effect);
  return effect;
}

DWORD FileDropTarget::OnDragOver(const COleDataObject& data, POINT point) {
  const DWORD effect = EffectFor(data);
  if (m_dragImages) m_dragImages->DragOver(&point, effect);
  return effect;
}

void FileDropTarget::OnDragLeave() {
  if (m_dragImages) m_dragImages->DragLeave();
}

// The image goes first, or it would hang over the shell's questions.
bool FileDropTarget::OnDrop(const COleDataObject& data, POINT point) {
  if (m_dragImages) m_dragImages->Drop(data.Get(), &point, DROPEFFECT_COPY);
  const std::optional<Bytes> files = data.GetGlobalData(CF_HDROP);
  return files && m_copyIn(*files);
}
