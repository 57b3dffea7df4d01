/*
 * Holds the size in pixels that the load limit and the bitmaps share.
 */
#pragma once

#include "imagekit/image.h"

inline constexpr imagekit::Size kThumbnailSize{100, 75};
