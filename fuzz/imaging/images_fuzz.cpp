#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "imagekit/budget.h"
#include "media/imaging/image_ex.h"

// With the kit's limit lowered, a picture as large as the limit costs a fuzzer's run at most a second or so, so that
// large pictures whose data does fill them are reached too. Each load, reduced and whole, must hold no more at once
// than its file's bytes can give at the densest that their coding allows: a file that declares more than its data
// holds is refused before its picture is made. Where the bytes fail that, the target aborts.
namespace {

using imagekit::FileType;

constexpr uint64_t kFixedCost = 1 << 20;  // a small picture's own costs: headers, tables, a row or two

uint32_t Field(ByteSpan file, size_t offset, size_t bytes, bool big) {
  if (offset > file.size() || bytes > file.size() - offset) return 0;
  uint32_t value = 0;
  for (size_t i = 0; i < bytes; ++i) value |= uint32_t{file[offset + i]} << 8 * (big ? bytes - 1 - i : i);
  return value;
}

// The start-of-frame marker's kind, or 0. The arithmetic codings are C9 to CB and CD to CF. Like the library, the walk
// passes over bytes that belong to no marker and over fill bytes.
int JpegFrameKind(ByteSpan file) {
  for (size_t at = 2; at + 4 <= file.size();) {
    const int marker = file[at + 1];
    if (file[at] != 0xFF || marker == 0xFF || marker == 0) {
      ++at;
    } else if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      return marker;
    } else {
      const bool bare = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9);  // no length follows
      at += bare ? 2 : 2 + Field(file, at + 2, 2, true);
    }
  }
  return 0;
}

bool IsArithmetic(int frameKind) { return frameKind >= 0xC9 && frameKind != 0xCC; }

struct TiffPage {
  uint32_t compression = 1;
  uint32_t bitsPerPixel = 1;
  uint32_t width = 0;
};

// The first page's fields that the bound needs. BigTIFF gives nothing.
std::optional<TiffPage> FirstTiffPage(ByteSpan file) {
  const bool big = Field(file, 0, 2, false) == 0x4D4D;
  if (Field(file, 2, 2, big) != 42) return std::nullopt;
  const uint32_t ifd = Field(file, 4, 4, big);
  TiffPage page;
  uint32_t bits = 1, samples = 1;
  bool seen[4] = {};  // the library keeps the first entry of a tag and passes over the others
  const auto first = [&seen](int field) { return !std::exchange(seen[field], true); };
  for (uint32_t i = 0, count = Field(file, ifd, 2, big); i < count && i < 4096; ++i) {
    const size_t entry = ifd + 2 + size_t{12} * i;
    const uint32_t tag = Field(file, entry, 2, big), type = Field(file, entry + 2, 2, big);
    const uint32_t values = Field(file, entry + 4, 4, big);
    const bool inline16 = type == 3 && values <= 2;
    const uint32_t value =
        type == 3 ? (inline16 ? Field(file, entry + 8, 2, big) : Field(file, Field(file, entry + 8, 4, big), 2, big))
                  : Field(file, entry + 8, 4, big);
    if (tag == 256 && first(0)) page.width = value;
    if (tag == 258 && first(1)) bits = value;
    if (tag == 259 && first(2)) page.compression = value;
    if (tag == 277 && first(3)) samples = value;
  }
  page.bitsPerPixel = std::max<uint32_t>(1, bits * samples);
  return page;
}

// The most that a TIFF page's load holds for each byte of the file: its samples at the coding's densest, each pixel
// read at 32 bits beside a copy at 24, and nothing for the two codings that may describe any size in a few bytes.
std::optional<uint64_t> TiffBytesPerByte(ByteSpan file) {
  const std::optional<TiffPage> page = FirstTiffPage(file);
  if (!page) return std::nullopt;
  const uint64_t perSampleByte = 7 * 8 / page->bitsPerPixel + 1;
  switch (page->compression) {
    case 1: return perSampleByte;
    case 32773: return 64 * perSampleByte;
    case 5: return 4096 * perSampleByte;
    case 8:
    case 32946: return 1032 * perSampleByte;
    case 2:
    case 32771:
    case 3:
    case 4: return 8 * uint64_t{7} * std::max<uint32_t>(page->width, 1);  // a bit a row
    case 6:
    case 7: return 8 * 64 * 2 * 16;   // a bit an 8 x 8 block of subsampled colour, whose samples are 1.5 a pixel
    case 34661:                       // JBIG
    case 34887: return std::nullopt;  // LERC
    default: return (1 << 16) * perSampleByte;
  }
}

// The most that a load holds for each byte of the file, at the densest coding of each format that the data bound
// holds. A JPEG gives at least a bit for each 8 x 8 block, and its load holds at most 16 bytes a pixel (picture,
// coefficients, colour conversion); deflate gives at most 1032 bytes a byte, up to 16 at 32 bits from 2-bit grey.
// Arithmetic-coded JPEG and run-coded BMP may describe any picture in a few bytes, and are bounded by the budget alone.
std::optional<uint64_t> BytesPerByte(ByteSpan file) {
  MemorySource source(file);
  switch (imagekit::GetImageFileType(source)) {
    case FileType::kJPEG:
      if (IsArithmetic(JpegFrameKind(file))) return std::nullopt;
      return 512 * 16;
    case FileType::kBMP: {
      const uint32_t compression = Field(file, 14, 4, false) >= 40 ? Field(file, 30, 4, false) : 0;
      if (compression == 1 || compression == 2) return std::nullopt;
      return 64;
    }
    case FileType::kPNG: return 1 << 15;
    case FileType::kTIFF: return TiffBytesPerByte(file);
    case FileType::kPCX:
    case FileType::kTGA: return 1024;
    case FileType::kPSD: return 4096;
    default: return 64;
  }
}

// The heap as the sanitizer's allocator counts it, on every thread.
std::atomic<uint64_t> g_heap = 0, g_heapPeak = 0;

void OnMalloc(const volatile void*, size_t bytes) {
  const uint64_t now = g_heap += bytes;
  for (uint64_t peak = g_heapPeak; now > peak && !g_heapPeak.compare_exchange_weak(peak, now);) {
  }
}

void OnFree(const volatile void* block) { g_heap -= __sanitizer_get_allocated_size(block); }

constexpr uint64_t kUnchargedHeap = 2 << 20;  // rows, bands and the libraries' small structures

[[noreturn]] void Fail(const char* load, uint64_t held, uint64_t file) {
  std::fprintf(stderr, "The %s load held %llu bytes at once for a file of %llu bytes.\n", load,
               static_cast<unsigned long long>(held), static_cast<unsigned long long>(file));
  std::abort();
}

template <class Load>
void Check(const char* name, ByteSpan file, size_t limit, Load load) {
  static const bool wholeHeap = std::getenv("BRINDLECOVE_WHOLE_HEAP") != nullptr;
  uint64_t held = 0;
  const uint64_t heapBefore = g_heapPeak = g_heap.load();
  {
    const imagekit::LoadBudget measure(SIZE_MAX);
    load();
    held = measure.Peak();
  }
  const std::optional<uint64_t> density = BytesPerByte(file);
  if (held > limit || (density && held > kFixedCost + *density * file.size())) Fail(name, held, file.size());
  if (const uint64_t heap = g_heapPeak - heapBefore; wholeHeap && heap > limit + kUnchargedHeap) {
    std::fprintf(stderr, "The heap grew by %llu bytes during the load, which charged %llu.\n",
                 static_cast<unsigned long long>(heap), static_cast<unsigned long long>(held));
    Fail(name, heap, file.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  imagekit::SetLargestBlock(64 << 20);
  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr imagekit::Size kBox{16, 12};
  const ByteSpan file(data, size);
  CISImageEx image;
  // A JPEG is decoded at a fraction of its size and any other picture reduced as its rows come.
  Check("reduced", file, imagekit::ReducedLoadLimit(), [&] {
    if (image.LoadReduced(file, kBox) == imagekit::kOk) image.ResizeToFit(kBox);
  });
  Check("whole", file, imagekit::LargestBlock(), [&] { image.LoadMemory(file); });
  return 0;
}
