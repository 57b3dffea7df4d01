/*
 * Grabs a clip's frame as a picture and writes frames as uncompressed Targa files. Both ways to
 * fill a file go through Prepare, which lays out header and rows in m_file: Write copies a grabbed
 * frame in and saves it, while RowsToFill lends the rows to a decoder and leaves Save to the
 * caller. Those rows point into m_file, so they hold only until the next Prepare.
 */
#include "media/clips/frame_file.h"

#include <algorithm>
#include <cstring>

#include "framework/file.h"

using namespace imagekit;

namespace {

constexpr size_t kTargaHeaderSize = 18;

// Each pixel's four bytes go out, and the next pixel's three overwrite the fourth: one move for each pixel, where the
// compiler would make three of a three-byte copy. The last pixel of a row is copied alone so as not to pass its end.
void DropAlpha(ByteSpan from, uint8_t* to) {
  const size_t pixels = from.size() / 4;
  if (pixels == 0) return;
  const uint8_t* in = from.data();
  // Three pixels go to bytes 0, 3 and 6, and the short last copy ends at byte 9, the end of the
  // row.
  for (size_t i = 0; i + 1 < pixels; ++i, in += 4, to += 3) std::memcpy(to, in, 4);
  std::memcpy(to, in, 3);
}

void CopyRow(ByteSpan from, int depth, uint8_t* to) {
  if (depth == 32) return static_cast<void>(std::memcpy(to, from.data(), from.size()));
  DropAlpha(from, to);
}

}  // namespace

std::optional<Image> GrabImage(ClipPlayer& player, Size size) {
  std::optional<GrabbedFrame> grabbed = player.GrabFrame(size.width, size.height, 4);
  if (!grabbed) return std::nullopt;
  return Image(std::move(grabbed->pixels), size, 32);
}

std::optional<Bytes> TargaHeader(Size size, int depth) {
  constexpr uint8_t kTrueColour = 2, kAlphaBits = 8;
  // The header stores each side in 16 bits, so a longer one would be cut off silently.
  if (size.width < 1 || size.height < 1 || size.width > UINT16_MAX || size.height > UINT16_MAX) return std::nullopt;
  ByteWriter header;
  // These fields take 16 bytes and the two below one each, which makes the 18 that Prepare leaves
  // for the header.
  header.Zeros(2).Byte(kTrueColour).Zeros(9).Little<uint16_t>(size.width).Little<uint16_t>(size.height);
  header.Byte(static_cast<uint8_t>(depth)).Byte(depth == 32 ? kAlphaBits : 0);
  return header.Take();
}

bool FrameTargaWriter::Write(const std::string& path, const Image& frame, int depth) {
  if (frame.Depth() != 32 || (depth != 24 && depth != 32)) return false;
  uint8_t* row = Prepare(frame.GetSize(), depth);
  if (!row) return false;
  const size_t rowBytes = static_cast<size_t>(frame.Width()) * depth / 8;
  // The frame is top-down and the file bottom-up, so y counts down while the output moves forward.
  for (int y = frame.Height(); y-- > 0; row += rowBytes) CopyRow(frame.Row(y), depth, row);
  return Save(path);
}

std::optional<PixelRows<uint8_t>> FrameTargaWriter::RowsToFill(Size size) {
  uint8_t* const bottom = Prepare(size, 24);
  if (!bottom) return std::nullopt;
  const auto rowBytes = static_cast<ptrdiff_t>(size.width) * 3;
  // The picture's top row is the last in the file, hence the negative stride. At 640 x 480 a row
  // has 1920 bytes, and the top one starts 919680 bytes after the header.
  return PixelRows<uint8_t>{bottom + rowBytes * (size.height - 1), -rowBytes, size, PixelOrder::kBgr};
}

bool FrameTargaWriter::Save(const std::string& path) { return ReplaceFileWith(path, m_file, Durability::kCached); }

uint8_t* FrameTargaWriter::Prepare(Size size, int depth) {
  const std::optional<Bytes> header = TargaHeader(size, depth);
  if (!header) return nullptr;
  // Shrinking or keeping the size leaves the buffer where it is. A 24-bit frame of 640 x 480 needs
  // 921618 bytes.
  m_file.resize(kTargaHeaderSize + static_cast<size_t>(size.width) * depth / 8 * size.height);
  std::ranges::copy(*header, m_file.begin());
  return m_file.data() + kTargaHeaderSize;
}
