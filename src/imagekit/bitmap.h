// Between pictures and GDI's bitmaps. For packed device-independent bitmaps see formats.h.
#pragma once

#include "framework/handle.h"
#include "imagekit/image.h"

namespace imagekit {

// A 24-bit bitmap section, stored bottom-up, of pixels that are blue, green, red, top-down and unpadded. None when
// they are too few or the system refuses.
UniqueBitmap PixelsToBitmap(ByteSpan pixels, Size size) noexcept;

// The bitmap may have any depth, and must not be selected into a device context.
Image BitmapToRGB(HBITMAP bitmap);

}  // namespace imagekit
