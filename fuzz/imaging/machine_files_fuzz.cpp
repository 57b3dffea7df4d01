/*
 * Runs the header, font, thumbnail and pixel readers over one input, the pixels only where a
 * layout was found.
 */
#include "media/imaging/orrelan_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemorySource source({data, size});
  ReadOrrelanHeader(source);
  ReadOrrelanFontIndices(source);
  LoadOrrelanThumbnail(source, {16, 12});
  if (const auto layout = ReadOrrelanImageLayout(source)) ReadOrrelanImagePixels(source, *layout);
  return 0;
}
