#include "framework/clipboard.h"

#include <algorithm>

#include "framework/scope.h"

UniqueGlobal MakeGlobal(ByteSpan bytes) {
  UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, bytes.size()));
  auto* const memory = static_cast<uint8_t*>(block ? GlobalLock(block.get()) : nullptr);
  if (!memory) return nullptr;
  std::ranges::copy(bytes, memory);
  GlobalUnlock(block.get());
  return block;
}

std::optional<Bytes> ReadGlobal(HGLOBAL block) {
  const auto* const memory = static_cast<const uint8_t*>(block ? GlobalLock(block) : nullptr);
  if (!memory) return std::nullopt;
  const ScopeExit unlock([block] { GlobalUnlock(block); });
  return Bytes(memory, memory + GlobalSize(block));
}

Clipboard::~Clipboard() {
  if (m_open) CloseClipboard();
}

bool Clipboard::Put(CLIPFORMAT format, ByteSpan bytes) {
  UniqueGlobal block = MakeGlobal(bytes);
  if (!m_open || !block || !SetClipboardData(format, block.get())) return false;
  block.release();  // the clipboard's from here on
  return true;
}

std::optional<Bytes> Clipboard::Get(CLIPFORMAT format) const {
  return m_open ? ReadGlobal(GetClipboardData(format)) : std::nullopt;
}
