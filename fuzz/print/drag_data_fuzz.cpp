#include "browser/print/drag_data.h"

// The input is both the drag's data and the memory that it points into.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemorySource memory({data, size});
  for (const DropKind kind : {DropKind::kBitmap, DropKind::kMessage}) ReadDraggedPath(kind, {data, size}, memory);
  return 0;
}
