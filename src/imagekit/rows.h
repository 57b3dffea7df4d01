// Where a reader puts the rows that it decodes: a whole picture, or something that needs only a few rows at a time.
#pragma once

#include <algorithm>

#include "imagekit/image.h"

namespace imagekit {

class RowTarget {
 public:
  virtual ~RowTarget() = default;

  // Once, when the reader has checked the file and before the first row. The palette serves depths up to 8.
  virtual void Begin(Size size, int depth, Palette palette) = 0;
  // The buffer for row y, at the depth given to Begin. Rows may come in any order, each once, and each is handed
  // back by Done before the next is asked for.
  virtual std::span<uint8_t> Row(int y) = 0;
  virtual void Done(int /*y*/) {}
  // Row y, all of whose bytes are zero, which a reader hands on without asking for its buffer.
  virtual void Blank(int y) {
    std::ranges::fill(Row(y), 0);
    Done(y);
  }
  // Whether the rows handed back stay readable and writable until the end, as a reader of interlaced rows needs.
  virtual bool KeepsRows() const { return false; }
  // Whether Begin may be given 1 bit for a two-level picture, rows packed as in an Image of 1 bit, which the target
  // then keeps.
  virtual bool TakesOneBit() const { return false; }
  // The size that the target reduces the picture to, if it does. A reader may then call BeginSample or BeginPasses in
  // place of Begin. The reader asks these three before Begin.
  virtual std::optional<Size> ReducesTo() const { return std::nullopt; }
  // As Begin, for a picture of the size given of which only every spacing-th pixel of every spacing-th row comes,
  // from the top-left pixel on: rows and pixels are those of the sample.
  virtual void BeginSample(Size size, int spacing, int depth, Palette palette) {
    Require(spacing == 1, kBadArgument);
    Begin(size, depth, std::move(palette));
  }
  // In place of Begin, Row and Done: the pixels come in rows of passes, each of every step-th pixel of row y from the
  // start on, and every pixel of the picture once.
  virtual void BeginPasses(Size /*size*/, int /*depth*/, Palette /*palette*/) { throw Error(kBadArgument); }
  virtual void PassRow(int /*y*/, int /*start*/, int /*step*/, ByteSpan /*pixels*/) { throw Error(kBadArgument); }
};

// The whole picture.
class PictureRows final : public RowTarget {
 public:
  void Begin(Size size, int depth, Palette palette) override { m_image = Image(size, depth, std::move(palette)); }
  std::span<uint8_t> Row(int y) override {
    BreakOffIfStopped();
    return m_image.Row(y);
  }
  bool KeepsRows() const override { return true; }

  Image Take() && { return std::move(m_image); }

 private:
  Image m_image;
};

template <class Decode>
Image DecodeWhole(Decode decode) {
  PictureRows rows;
  decode(rows);
  return std::move(rows).Take();
}

}  // namespace imagekit
