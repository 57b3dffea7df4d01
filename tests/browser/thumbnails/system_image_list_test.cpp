// The common controls are the other party to our image-list streams.

#include <gtest/gtest.h>

#include "framework/controls.h"
#include "imagekit/bitmap.h"
#include "imagekit/color.h"
#include "media/imaging/thumbnail_bitmap.h"
#include "tests/browser/thumbnails/sample_cache.h"

// The controls' header declares these only when COM's has come before it.
extern "C" WINCOMMCTRLAPI HIMAGELIST WINAPI ImageList_Read(IStream*);
extern "C" WINCOMMCTRLAPI BOOL WINAPI ImageList_Write(HIMAGELIST, IStream*);

namespace {

ComPtr<IStream> StreamOf(ByteSpan bytes) {
  ComPtr<IStream> stream;
  // TRUE leaves the memory to the stream, which frees it at its last release.
  CreateStreamOnHGlobal(nullptr, TRUE, stream.Put());
  if (!bytes.empty()) stream->Write(bytes.data(), bytes.size(), nullptr);
  // Writing leaves the position at the end, where a reader would find nothing.
  stream->Seek({}, STREAM_SEEK_SET, nullptr);
  return stream;
}

size_t PositionOf(const ComPtr<IStream>& stream) {
  ULARGE_INTEGER position{};
  // A move by zero from the current place changes nothing and reports the position. The low half
  // is enough for streams this small.
  stream->Seek({}, STREAM_SEEK_CUR, &position);
  return position.LowPart;
}

Bytes PictureIn(HIMAGELIST list, int index) {
  const UniqueBitmap bitmap = CreateThumbnailBitmap(Bytes(kPictureBytes));
  {
    // The inner block puts the bitmap out of the DC before its pixels are read below, since GDI
    // wants a bitmap that is being read to be selected nowhere.
    const UniqueDC dc(CreateCompatibleDC(nullptr));
    const SelectedObject selected(dc.get(), bitmap.get());
    ImageList_Draw(list, index, dc.get(), 0, 0, ILD_NORMAL);
  }
  Bytes pixels = imagekit::BitmapToRGB(bitmap.get()).TakePixels();
  // Numbered pictures go into bitmaps blue first, so the RGB bytes are swapped back before they
  // are compared.
  imagekit::SwapRedBlue24(pixels);
  return pixels;
}

TEST(SystemImageList, ReadsOurStream) {
  const Bytes file = BuildCache(SampleEntries());
  // The image list starts four bytes into the cache file.
  const ComPtr<IStream> stream = StreamOf(ByteSpan(file).subspan(4));
  const UniqueImageList list(ImageList_Read(stream.Get()));
  ASSERT_EQ(ImageList_GetImageCount(list.get()), 5);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(PictureIn(list.get(), i) == NumberedPicture(i)) << i;
  // The position counts from the list's start, so the 4 is added back. Finding the 3 of the three
  // sample entries there shows that the system read our list to its exact end, no more and no
  // less.
  EXPECT_EQ(file.at(4 + PositionOf(stream)), 3) << "the entry count follows";
}

TEST(SystemImageList, WritesAStreamThatWeRead) {
  for (const UINT depth : {ILC_COLOR24, ILC_COLOR32}) {
    const UniqueImageList list(ImageList_Create(100, 75, depth, 0, 1));
    // ImageList_Add copies the pixels, so the temporary bitmap may go at the end of the statement.
    for (int i = 0; i < 10; ++i) ImageList_Add(list.get(), CreateThumbnailBitmap(NumberedPicture(i)).get(), nullptr);
    const ComPtr<IStream> stream = StreamOf({});
    ASSERT_TRUE(ImageList_Write(list.get(), stream.Get()));
    // After the write the position is the length of what was written.
    Bytes bytes(PositionOf(stream));
    stream->Seek({}, STREAM_SEEK_SET, nullptr);
    stream->Read(bytes.data(), bytes.size(), nullptr);

    MemorySource source(bytes);
    ImageListStream ours = ImageListStream::Open(source, 0).value();
    ASSERT_EQ(ours.Count(), 10);
    EXPECT_EQ(ours.End(), bytes.size());
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(ours.ReadPicture(i) == NumberedPicture(i)) << i;
  }
}

}  // namespace
