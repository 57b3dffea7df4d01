/*
 * Tries VirtualAlloc at one address after another, from 512 MiB upwards in steps of 1 MiB, until a
 * block that ends below 2 GiB is granted.
 */
#include "standins/host/low_memory.h"

#include <algorithm>
#include <new>

namespace standin {

LowMemory::LowMemory(size_t size) {
  constexpr uintptr_t kFirst = 0x20000000, kStep = 0x100000, kLimit = 0x80000000;
  for (uintptr_t address = kFirst; !m_block && address + size < kLimit; address += kStep)
    m_block = VirtualAlloc(reinterpret_cast<void*>(address), size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!m_block) throw std::bad_alloc();
}

// The caller keeps offset plus length within the block's size.
void LowMemory::Write(size_t offset, ByteSpan bytes) {
  std::ranges::copy(bytes, static_cast<uint8_t*>(m_block) + offset);
}

}  // namespace standin
