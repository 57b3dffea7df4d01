#include "tests/whole/footprint.h"

#include "tests/support/process_load.h"

namespace {

int64_t HeapBytes() {
  int64_t bytes = 0;
  HANDLE heaps[64];
  for (const HANDLE heap : std::span(heaps, GetProcessHeaps(std::size(heaps), heaps))) {
    HeapLock(heap);
    for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heap, &entry);)
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
    HeapUnlock(heap);
  }
  return bytes;
}

int64_t CommittedBytes() {
  int64_t bytes = 0;
  MEMORY_BASIC_INFORMATION region;
  for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region); at += region.RegionSize)
    if (region.State == MEM_COMMIT) bytes += region.RegionSize;
  return bytes;
}

// Wine answers GetGuiResources with 0, but takes the low word of a handle for the whole of it.
int GdiObjects(DWORD type) {
  int count = 0;
  for (ULONG_PTR slot = 1; slot <= 0xFFFF; ++slot) count += GetObjectType(reinterpret_cast<HGDIOBJ>(slot)) == type;
  return count;
}

// Wine's own count is the size of its table, which grows in steps.
int KernelHandles() {
  int count = 0;
  DWORD flags;
  for (ULONG_PTR value = 4; value <= 0x4000; value += 4)
    count += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) != FALSE;
  return count;
}

int WindowsBelow(HWND parent) {
  int count = 0;
  for (HWND child = nullptr; (child = FindWindowEx(parent, child, nullptr, nullptr));) count += 1 + WindowsBelow(child);
  return count;
}

}  // namespace

Footprint MeasureFootprint() {
  return {{kHeapBytes, HeapBytes()},
          {kCommittedBytes, CommittedBytes()},
          {"handles", KernelHandles()},
          {"threads", CurrentProcessLoad().threads},
          {"bitmaps", GdiObjects(OBJ_BITMAP)},
          {"brushes", GdiObjects(OBJ_BRUSH)},
          {kFonts, GdiObjects(OBJ_FONT)},
          {"pens", GdiObjects(OBJ_PEN)},
          {"regions", GdiObjects(OBJ_REGION)},
          {"DCs", GdiObjects(OBJ_DC)},
          {"memory DCs", GdiObjects(OBJ_MEMDC)},
          {"windows", WindowsBelow(nullptr) + WindowsBelow(HWND_MESSAGE)},
          {kTlsIndexes, TLS_MINIMUM_AVAILABLE + 1024 - FreeTlsIndexes()}};
}

int FreeTlsIndexes() {
  std::vector<DWORD> taken;
  for (DWORD index; (index = TlsAlloc()) != TLS_OUT_OF_INDEXES;) taken.push_back(index);
  for (const DWORD index : taken) TlsFree(index);
  return static_cast<int>(taken.size());
}
