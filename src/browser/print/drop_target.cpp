#include "browser/print/drop_target.h"

#include <algorithm>

#include "framework/clipboard.h"
#include "resources/messages.h"

namespace {

// Reads through the system, which answers a bad address with a failure instead of a fault.
class ProcessMemory final : public ByteSource {
 public:
  uint64_t Size() const override { return UINTPTR_MAX; }
  bool ReadAt(uint64_t address, std::span<uint8_t> buffer) override {
    return address <= Size() && ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<const void*>(address),
                                                  buffer.data(), buffer.size(), nullptr);
  }
};

// The drag loop holds the mouse in the process where it runs, though it lets go just before the drop.
bool ThisProcessHoldsTheMouse() {
  DWORD process = 0;
  return GetWindowThreadProcessId(GetCapture(), &process) && process == GetCurrentProcessId();
}

// COM gives this interface to the proxies that it makes for objects elsewhere.
bool IsProxy(const COleDataObject& data) { return static_cast<bool>(Query<IClientSecurity>(data.Get())); }

}  // namespace

void CBrowserDropTarget::AddFormat(DropKind kind) {
  m_formats.push_back({ClipboardFormat(GetDropFormatName(kind)), kind});
}

DWORD CGLViewBitmapDropTarget::OnDragEnter(const COleDataObject& data, POINT point) {
  m_beganHere = ThisProcessHoldsTheMouse();
  return OnDragOver(data, point);
}

DWORD CGLViewBitmapDropTarget::OnDragOver(const COleDataObject& data, POINT) {
  const auto isOffered = [&data](const CBrowserDropFormat& format) {
    return CarriesPath(format.kind) && data.IsDataAvailable(format.id);
  };
  return m_beganHere && !IsProxy(data) && std::ranges::any_of(m_formats, isOffered) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

// Only a message counts as done; the host is told nothing of a picture.
bool CGLViewBitmapDropTarget::OnDrop(const COleDataObject& data, POINT) {
  OnDragLeave();
  if (!m_owner) return false;
  for (const DroppedFile& file : ReadDroppedFiles(data)) {
    const bool isMessage = file.kind == DropKind::kMessage;
    m_owner->Send(isMessage ? WM_DROP_MESSAGE : WM_DROP_BITMAP, 0, &file.path);
    if (isMessage) return true;
  }
  return false;
}

// All at once: the owner calls the host, whose dragged objects need not outlast that.
auto CGLViewBitmapDropTarget::ReadDroppedFiles(const COleDataObject& data) const -> std::vector<DroppedFile> {
  ProcessMemory memory;
  std::vector<DroppedFile> files;
  for (const auto& [id, kind] : m_formats) {
    if (const auto path = ReadDraggedPath(kind, data.GetGlobalData(id).value_or(Bytes()), memory))
      files.push_back({kind, *path});
  }
  return files;
}
