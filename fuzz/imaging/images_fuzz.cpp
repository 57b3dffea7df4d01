#include "media/imaging/image_ex.h"

// With the kit's limit lowered, a picture as large as the limit costs a fuzzer's run at most a second or so, so that
// large pictures whose data does fill them are reached too, and every file that declares more than its data holds must
// be refused before its picture is made.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  imagekit::SetLargestBlock(64 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr imagekit::Size kBox{16, 12};
  CISImageEx image;
  const ByteSpan file(data, size);
  if (image.LoadReduced(file, kBox) == imagekit::kOk) image.ResizeToFit(kBox);
  // BMP, PNG and TIFF reduce their rows as they come, so the whole picture takes a way of its own.
  image.LoadMemory(file);
  return 0;
}
