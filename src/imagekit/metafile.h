// Windows metafiles, played and recorded by GDI at 100 pixels per inch.
#pragma once

#include "imagekit/image.h"

namespace imagekit {

// Either kind, drawn on white at 24 bits.
Image ReadMetafileImage(ByteSource& source);

// With the header that gives the picture's size.
Bytes WriteWMF(const Image& image);
Bytes WriteEMF(const Image& image);

}  // namespace imagekit
