/*
 * Builds three kinds of file in memory, each on top of a common 136-byte header that opens with
 * the big-endian type number. A field is placed by filling up to its offset with 0xEE and then
 * writing it, so the statements must stay in the order of their offsets. Saving the bytes is left
 * to the caller.
 */
#include "standins/samples/machine/machine_files.h"

namespace machine_files {
namespace {

void Filler(ByteWriter& out, size_t count) { out.Append(Bytes(count, 0xEE)); }
// The offset must not lie before the current end, because the unsigned subtraction would wrap to a
// huge count.
void FillTo(ByteWriter& out, size_t offset) { Filler(out, offset - out.Size()); }

ByteWriter Header(uint32_t type, std::string description = {}, std::string keyWords = {}) {
  // Each text takes exactly 60 bytes: a shorter one is padded with zeros and a longer one is cut.
  description.resize(60);
  keyWords.resize(60);
  ByteWriter out;
  out.Big<uint32_t>(type).Zeros(4).Append(AsBytes(description)).Append(AsBytes(keyWords));
  FillTo(out, 136);
  return out;
}

// Layout 18 has neither of the two bits tested below, so block 1 is counted once at most. Layout
// 0x24 with blocks of 100, 20 and 30 bytes gives 20 + 30 + 100 + 768 = 918.
size_t LengthOfBlocks(const Thumbnail& thumbnail) {
  size_t length = thumbnail.block2Length + thumbnail.block3Length;
  if (thumbnail.layout == 18 && thumbnail.block1Length) length += thumbnail.block1Length + 10;
  if (thumbnail.layout & 0x20) length += thumbnail.block1Length;
  if (thumbnail.layout & 0x04) length += 768;
  return length;
}

}  // namespace

Bytes Build(const Message& message) {
  ByteWriter out = Header(702, message.description, message.keyWords);
  out.Big<uint16_t>(message.extraBlock ? 0x100 : 0);
  FillTo(out, message.extraBlock ? 308 : 172);
  // All 16 slots are written; fonts past the sixteenth are dropped.
  for (size_t slot = 0; slot < 16; ++slot)
    out.Big<uint16_t>(slot < message.fonts.size() ? message.fonts[slot] : 0xFFFF);
  return out.Take();
}

Bytes Build(const Thumbnail& thumbnail) {
  ByteWriter out = Header(500, thumbnail.description, thumbnail.keyWords);
  FillTo(out, 234);
  out.Big<uint32_t>(thumbnail.block1Length).Big<uint16_t>(thumbnail.block2Length).Big<uint16_t>(thumbnail.layout);
  FillTo(out, 256);
  out.Big<uint32_t>(thumbnail.block3Length).Big<uint16_t>(!thumbnail.pixels.empty());
  // Without any blocks the size lies at 264 + 1920 + 0 + 2 = 2186.
  FillTo(out, 264 + 1920 + LengthOfBlocks(thumbnail) + 2);
  out.Big<int16_t>(thumbnail.width).Big<int16_t>(thumbnail.height);
  Filler(out, 4);
  return out.Append(thumbnail.pixels).Take();
}

Bytes Build(const Picture& picture) {
  ByteWriter out = Header(picture.type);
  FillTo(out, 152);
  if (picture.type != 714) {
    out.Zeros(2).Big<uint16_t>(picture.tableEntries);
    Filler(out, picture.tableEntries * (picture.type == 716 ? 4 : 1));
  }
  Filler(out, 10);
  return out.Big<uint16_t>(picture.width).Big<uint16_t>(picture.height).Append(picture.pixels).Take();
}

}  // namespace machine_files
