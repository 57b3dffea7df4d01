#pragma once

#include <windows.h>
#include <wtypes.h>

#include <optional>

#include "framework/bytes.h"
#include "framework/handle.h"

// A movable, shareable block that holds the bytes; null when memory is short.
UniqueGlobal MakeGlobal(ByteSpan bytes);
// A copy of the whole block, so that no reader can run past its end.
std::optional<Bytes> ReadGlobal(HGLOBAL block);

inline CLIPFORMAT ClipboardFormat(const char* name) { return static_cast<CLIPFORMAT>(RegisterClipboardFormat(name)); }

// Holds the clipboard open. While it does no other program can use it, so nothing slow belongs in its scope.
// When it could not be opened, every operation fails.
class [[nodiscard]] Clipboard {
 public:
  explicit Clipboard(HWND owner) : m_open(OpenClipboard(owner)) {}
  Clipboard(const Clipboard&) = delete;
  ~Clipboard();

  static bool Offers(CLIPFORMAT format) { return IsClipboardFormatAvailable(format); }

  bool Empty() { return m_open && EmptyClipboard(); }
  bool Put(CLIPFORMAT format, ByteSpan bytes);
  std::optional<Bytes> Get(CLIPFORMAT format) const;

 private:
  const bool m_open;
};
