/*
 * Reads arbitrary bytes as an AVI layout and discards the result.
 */
#include "media/clips/avi_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemorySource file({data, size});
  ReadAviLayout(file);
  return 0;
}
