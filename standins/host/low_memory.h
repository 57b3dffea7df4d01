#pragma once

#include <windows.h>

#include "framework/bytes.h"

namespace standin {

// A zeroed block below 2 GiB, whose address fits a long in either build.
class LowMemory {
 public:
  explicit LowMemory(size_t size);
  LowMemory(const LowMemory&) = delete;
  ~LowMemory() { VirtualFree(m_block, 0, MEM_RELEASE); }

  long Address() const { return static_cast<long>(reinterpret_cast<intptr_t>(m_block)); }
  void Write(size_t offset, ByteSpan bytes);

 private:
  void* m_block = nullptr;
};

}  // namespace standin
