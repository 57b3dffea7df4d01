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
  const ByteSpan file(data, size);
  CISImageEx image;
  if (image.LoadReduced(file, kBox) == imagekit::kOk) image.ResizeToFit(kBox);
  // Above, a JPEG is decoded at a fraction of its size and any other picture reduced as its rows come; here each is
  // decoded whole.
  image.LoadMemory(file);
  return 0;
}
