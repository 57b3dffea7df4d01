#include "imagekit/jpeg.h"

// At an eighth, a progressive picture is read from its DC scans, which the box below asks for whenever the picture is
// at least 128 x 96.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr imagekit::Size kBox{16, 12};
  MemorySource source({data, size});
  imagekit::Attempt([&] { imagekit::ReadJPEG(source, kBox); });
  return 0;
}
