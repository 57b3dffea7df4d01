/*
 * Keeps one image list of fixed size, with two placeholders in front and 30 slots behind them that
 * Lend overwrites in turn. An index is therefore good only until the thirtieth later call.
 */
#include "browser/thumbnails/picture_slots.h"

#include "browser/thumbnails/generation.h"
#include "imagekit/bitmap.h"
#include "media/imaging/thumbnail_bitmap.h"
#include "resources/resource.h"

namespace {

constexpr int kSlots = 30;

Bytes LoadPlaceholder(UINT id) {
  const UniqueBitmap bitmap(
      static_cast<HBITMAP>(LoadImage(ModuleInstance(), MAKEINTRESOURCE(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  return FitPicture(imagekit::BitmapToRGB(bitmap.get())).value();
}

}  // namespace

PictureSlots::PictureSlots()
    : m_placeholders{LoadPlaceholder(IDB_LOADING), LoadPlaceholder(IDB_NO_THUMBNAIL)},
      m_list(ImageList_Create(kThumbnailSize.width, kThumbnailSize.height, ILC_COLOR24, kFirstOwnImage + kSlots, 1)) {
  // ImageList_Replace needs an image that exists, so the count is set before the first Put.
  ImageList_SetImageCount(Handle(), kFirstOwnImage + kSlots);
  for (const int index : {kLoadingImage, kNoThumbnailImage}) Put(index, m_placeholders[index]);
}

int PictureSlots::Lend(ByteSpan picture) {
  const int index = kFirstOwnImage + m_nextSlot;
  // Lent indices run from 2 to 31 and then start again; a failed Put still uses up its turn.
  m_nextSlot = (m_nextSlot + 1) % kSlots;
  return Put(index, picture) ? index : kLoadingImage;
}

bool PictureSlots::Put(int index, ByteSpan picture) {
  const UniqueBitmap bitmap = CreateThumbnailBitmap(picture);
  return bitmap && ImageList_Replace(Handle(), index, bitmap.get(), nullptr);
}
