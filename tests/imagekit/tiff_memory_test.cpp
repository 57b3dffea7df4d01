// Where the TIFF library is linked in, as in the product, its memory is charged to the load that it serves.
#include "imagekit/budget.h"
#include "imagekit/formats.h"
#include "tests/support/pictures/pictures.h"

using namespace imagekit;

namespace {

// One tile of 1024 x 1024: the library decodes it into a block of its own, 3.1 MB, beside our band of its colours and
// the picture, 4.2 MB each.
TEST(TiffMemory, TheLibrarysBlocksAreChargedToTheLoad) {
  constexpr Size kSize{1024, 1024};
  const ScratchFolder folder;
  const Bytes file = ReadBytes(
      WriteWithMagick(folder, TestPicture(kSize), "a.tif", "-compress LZW -define tiff:tile-geometry=1024x1024"));
  MemorySource source(file);
  const uint64_t picture = ImageBytes(kSize, 32), tile = ImageBytes(kSize, 24);
  const LoadBudget budget(LargestBlock());
  ASSERT_EQ(Attempt([&] { EXPECT_TRUE(ShowsTestPicture(ReadTIFF(source))); }), kOk);
  EXPECT_GE(budget.Peak(), 2 * picture + tile);
  EXPECT_LT(budget.Peak(), 2 * picture + tile + (1 << 20));
}

// The same load with less room than the library needs fails for want of memory.
TEST(TiffMemory, ALoadWhoseLibraryIsRefusedMemoryFailsForWantOfIt) {
  constexpr Size kSize{1024, 1024};
  const ScratchFolder folder;
  const Bytes file = ReadBytes(
      WriteWithMagick(folder, TestPicture(kSize), "a.tif", "-compress LZW -define tiff:tile-geometry=1024x1024"));
  MemorySource source(file);
  const LoadBudget budget(2 * ImageBytes(kSize, 32) + (1 << 20));
  EXPECT_EQ(Attempt([&] { ReadTIFF(source); }), kNoMemory);
}

}  // namespace
