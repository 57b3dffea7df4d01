#include "media/imaging/image_ex.h"

namespace {

// Large pictures take no other paths than small ones; they only use up the fuzzer's time.
bool IsLarge(ByteSpan file) {
  MemorySource source(file);
  imagekit::Size size;
  imagekit::Attempt([&] { size = ProbeImage(imagekit::GetImageFileType(source), source, 0).size; });
  const int64_t pixels = int64_t{size.width} * size.height;
  return pixels > (1 << 18) && pixels <= int64_t{imagekit::kLargestBlock};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr imagekit::Size kBox{16, 12};
  const ByteSpan file(data, size);
  CISImageEx image;
  if (IsLarge(file)) return 0;
  if (image.LoadReduced(file, kBox) == imagekit::kOk) image.ResizeToFit(kBox);
  // BMP, PNG and TIFF reduce their rows as they come, so the whole picture takes a way of its own.
  image.LoadMemory(file);
  return 0;
}
