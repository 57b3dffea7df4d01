// Drawing at any depth, clipped to the picture. An indexed picture gets the nearest colours of its palette.
#pragma once

#include "imagekit/image.h"

namespace imagekit {

// At 32 bits these two draw opaque pixels.
void FillRect(Image& image, Point corner, Size size, Color color);
// The outline, one pixel wide, that passes through both corners.
void DrawRectangle(Image& image, Point topLeft, Point bottomRight, Color color);

// The source's own alpha plays no part, and the picture's stays as it is.
void OverlayImage(Image& image, const Image& source, Point corner, double opacity);

}  // namespace imagekit
