// Small files that declare large pictures which their data cannot fill, one of each kind that readers have let through,
// and a lawful one that is close kin to one of them.
#pragma once

#include "imagekit/image.h"

// A run-length BMP of 8 bits whose runs, a row's end and a jump stop short of the end of 20,000 x 16,000 in 66 bytes.
Bytes RunsThatStopShort();
// A run-coded PCX of 8 bits whose runs fill 5 / 8 of its rows, as if a run of two bytes gave 63 for each byte.
Bytes PcxRunsOfHalfTheirReach(imagekit::Size size);
// A baseline JPEG whose data stops at its own end mark.
Bytes JpegEndingAtItsMark(imagekit::Size size);
// A grey TIFF of one uncompressed strip that holds a few bytes.
Bytes TiffWithAShortStrip(imagekit::Size size);
// An RGB TIFF of black whose strips of 64 rows all point at one deflate stream of such a strip, each claiming 2 KB.
Bytes TiffStripsSharingOneStream(imagekit::Size size);
// A lawful grey TIFF whose rows are strips that all point at one deflate stream of the row.
Bytes TiffRowsSharingOneStream(ByteSpan row, int height);
// A grey TIFF of one strip that holds a whole JPEG file of its size.
Bytes TiffOfJpegStrip(imagekit::Size size, ByteSpan jpeg);
// A two-level PNG whose data is a few rows, behind a private chunk that makes the file as large as a whole picture's
// data could be.
Bytes PngPaddedPastItsData(imagekit::Size size);
// A progressive JPEG cut inside its first scan.
Bytes ProgressiveCutInItsFirstScan(imagekit::Size size);
// A Huffman progressive JPEG whose first scan, its DC scan, is gone, so that it begins with an AC band.
Bytes ProgressiveStartingWithAnAcBand(imagekit::Size size);
// A flat JPEG in arithmetic coding, sequential or progressive, grey or in inks, of a few hundred bytes.
Bytes FlatArithmetic(imagekit::Size size, bool progressive, bool inks = false);
