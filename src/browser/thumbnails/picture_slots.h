#pragma once

#include "browser/thumbnails/thumbnail.h"
#include "framework/controls.h"

// The pane's image list: the two placeholders, and a few slots that are lent in turn to the pictures which the control
// is about to draw. A list of all the pictures would be one huge bitmap, copied whole each time it grows.
class PictureSlots {
 public:
  PictureSlots();

  HIMAGELIST Handle() const { return m_list.get(); }
  const Placeholders& GetPlaceholders() const { return m_placeholders; }
  // The picture's index in the list, good until the slots have gone round.
  int Lend(ByteSpan picture);

 private:
  bool Put(int index, ByteSpan picture);

  const Placeholders m_placeholders;
  const UniqueImageList m_list;
  int m_nextSlot = 0;
};
