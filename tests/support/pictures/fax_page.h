// A lawful two-level page as fax machines send it, of any size in a few KB.
#pragma once

#include "imagekit/image.h"

// A Group 4 TIFF page in one strip, black is 1: a black top left quarter and black strokes across the bottom right one,
// 16 rows of every 64, on white.
Bytes FaxPage(int side);
