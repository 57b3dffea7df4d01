// A progressive JPEG at an eighth of its size, read from its DC scans alone. Not for use outside the kit.
//
// The library keeps every coefficient of a progressive picture until its last scan, whatever the scale: 290 MiB for
// 10,000 x 10,000 pixels. At an eighth, each block gives one pixel and only its DC coefficient counts, so this keeps
// one value a block and passes over the other scans' data without decoding it. Grey, 4:4:4 and ink pictures come out
// as the library gives them at that scale, the inks mixed as the kit mixes them; subsampled chroma is repeated across
// its blocks, where the library would also use their lowest frequencies.
#pragma once

#include "imagekit/image.h"

namespace imagekit {

// Each scan costs a pass over the picture's blocks and only a few bytes of the file.
inline constexpr int kMostJpegScans = 100;

struct JpegComponent {
  int id = 0;
  int across = 1;  // sampling factors
  int down = 1;
  int quantTable = 0;
  int blocksAcross = 0;
  int blocksDown = 0;
};

// The frame as the library read it from the header: one component for grey, three for YCbCr, or four inks (cyan,
// magenta, yellow and black, as the file stores them, or YCbCr and black), of 8 bits each. Every sampling factor
// divides the largest; inks are not subsampled.
struct JpegFrame {
  Size size;
  std::vector<JpegComponent> components;
  bool ycck = false;  // of four components: the first three are YCbCr, to be turned into inks
};

// The file must hold that frame, coded progressively with Huffman codes. Data that ends inside a DC scan is an error;
// the end of the file anywhere else ends the picture, as the library's supplied end mark does.
Image ReadProgressiveJPEGEighth(ByteSource& source, const JpegFrame& frame);

}  // namespace imagekit
