/*
 * Checks an AVI file's structure before the system's library gets to see it, and collects the key
 * frame flags of each stream. ReadAviLayout finds the top-level chunks, has CountStreams check the
 * headers, then reads the index into the layout. If the index is absent or unusable, it walks
 * through the samples instead. The stream count has to come first, because both the index and the
 * walk are judged against it.
 */
#include "media/clips/avi_layout.h"

#include <algorithm>
#include <array>

#include "media/clips/frame_formats.h"

namespace {

constexpr uint32_t kList = FourCc("LIST");
constexpr uint64_t kChunkHeaderSize = 8;
constexpr uint64_t kListHeaderSize = 12;
constexpr size_t kIndexEntrySize = 16;
constexpr uint32_t kKeyFrameFlag = 0x10;
constexpr uint32_t kPaddingStream = 0x7F;
// A day and a half of video, and an index of 64 MiB.
constexpr uint32_t kMostSamples = 1 << 22;
constexpr size_t kMostHeaderChunks = 1000;

// A chunk's place as its header states it; the size may reach beyond the file. For a list, start
// is at the list type, so the children begin 4 bytes later.
struct Chunk {
  uint32_t id = 0;
  uint32_t listType = 0;
  uint64_t start = 0;  // of what follows the size
  uint64_t size = 0;

  uint64_t End() const { return start + size; }
  // An odd size is followed by a padding byte that the size leaves out: 5 bytes of content put
  // Next one past End.
  uint64_t Next() const { return End() + size % 2; }
  // To the system, whose offsets are signed 32-bit numbers; it would then go round for ever.
  bool LeadsBackwards() const { return Next() > INT32_MAX; }
  uint32_t Name() const { return id == kList ? listType : id; }
};

std::optional<Chunk> ReadChunk(ByteSource& file, uint64_t offset) {
  std::array<uint8_t, kListHeaderSize> header{};
  if (offset + kChunkHeaderSize > file.Size()) return std::nullopt;
  // The last chunk of a file may have fewer than 4 bytes of content. The missing part of listType
  // then stays zero.
  const auto held = static_cast<size_t>(std::min(kListHeaderSize, file.Size() - offset));
  if (!file.ReadAt(offset, std::span(header).first(held))) return std::nullopt;
  ByteReader reader(header);
  const uint32_t id = reader.Little<uint32_t>(), size = reader.Little<uint32_t>();
  return Chunk{id, reader.Little<uint32_t>(), offset + kChunkHeaderSize, size};
}

std::vector<Chunk> ChildrenOf(ByteSource& file, const Chunk& list) {
  std::vector<Chunk> children;
  // Each step moves on by at least the 8 bytes of a chunk header, so a size of zero cannot stall
  // the loop.
  for (uint64_t offset = list.start + 4; offset < list.End() && children.size() < kMostHeaderChunks;) {
    const std::optional<Chunk> child = ReadChunk(file, offset);
    if (!child) break;
    children.push_back(*child);
    offset = child->Next();
  }
  return children;
}

// None when one of them reaches beyond the list.
std::vector<Chunk> WholeChildrenOf(ByteSource& file, const Chunk& list) {
  std::vector<Chunk> children = ChildrenOf(file, list);
  // Looking at the last child is enough, since one that overruns the list or the file ends the
  // loop in ChildrenOf.
  if (!children.empty() && children.back().End() > std::min(list.End(), file.Size())) children.clear();
  return children;
}

// Gives the first match, or null. The pointer is into the vector, which must outlive it.
const Chunk* Find(const std::vector<Chunk>& chunks, uint32_t name) {
  const auto found = std::ranges::find(chunks, name, &Chunk::Name);
  return found == chunks.end() ? nullptr : &*found;
}

uint32_t FieldOf(ByteSource& file, const Chunk& chunk, uint64_t offset) {
  std::array<uint8_t, 4> field{};
  const bool held = offset + field.size() <= chunk.size && file.ReadAt(chunk.start + offset, field);
  return held ? ByteReader(field).Little<uint32_t>() : 0;
}

bool IsValidStreamList(ByteSource& file, const Chunk& list) {
  constexpr uint64_t kType = 0, kLength = 32, kSampleSize = 44;
  const std::vector<Chunk> parts = WholeChildrenOf(file, list);
  const Chunk *const header = Find(parts, FourCc("strh")), *const format = Find(parts, FourCc("strf"));
  if (!header || !format || header->size < kSampleSize + 4) return false;
  // Such a stream's length counts blocks, not samples: an hour of sound at 44100 a second has
  // 158,760,000, far above kMostSamples. Video is held to the limit whatever its sample size.
  const bool countsBlocks = FieldOf(file, *header, kType) != FourCc("vids") && FieldOf(file, *header, kSampleSize) != 0;
  return countsBlocks || FieldOf(file, *header, kLength) <= kMostSamples;
}

// 0 for headers that cannot be trusted.
size_t CountStreams(ByteSource& file, const Chunk& headerList) {
  constexpr uint64_t kStreamCount = 24;
  const std::vector<Chunk> headers = WholeChildrenOf(file, headerList);
  size_t count = 0;
  for (const Chunk& chunk : headers) {
    if (chunk.Name() != FourCc("strl")) continue;
    if (!IsValidStreamList(file, chunk)) return 0;
    ++count;
  }
  const Chunk* const main = Find(headers, FourCc("avih"));
  // The main header must state exactly as many streams as there are lists. Headers that overrun
  // arrive here as an empty vector and give 0 too.
  return main && FieldOf(file, *main, kStreamCount) == count ? count : 0;
}

// A sample's name begins with its stream's number in two hexadecimal digits. Like the system, we take any two bytes.
uint16_t StreamOf(uint32_t id) {
  // The id was read low byte first, so its lowest byte is the first character. "01" gives 1, while
  // "LIST" gives 16 * 21 + 18 = 354.
  const auto digit = [](uint8_t letter) { return letter >= 'A' ? letter - 'A' + 10 : letter - '0'; };
  return static_cast<uint16_t>(16 * digit(id & 0xFF) + digit(id >> 8 & 0xFF));
}

bool NamesMissingStream(uint32_t id, size_t streams) {
  // With two streams, "02" is missing, but "7F" and names such as "LIST" come out at 127 or above
  // and pass.
  return StreamOf(id) >= streams && StreamOf(id) < kPaddingStream;
}

// An unusable index sends the caller to the samples themselves; a harmful one makes it refuse the
// file.
enum class IndexState { kUsable, kUnusable, kHarmful };

IndexState ReadIndex(ByteSource& file, const Chunk& index, AviLayout& layout) {
  if (index.size > kMostSamples * kIndexEntrySize) return IndexState::kHarmful;
  // The subtraction cannot wrap, because ReadChunk found the whole 8-byte header inside the file.
  // An index cut short is still read, but is not usable.
  const uint64_t held = std::min(index.size, file.Size() - index.start);
  const Bytes entries = file.ReadBlock(index.start, held).value_or(Bytes());
  bool usable = !entries.empty() && entries.size() == index.size;
  for (ByteReader reader(entries); reader.Remaining() >= kIndexEntrySize; reader.Skip(8)) {
    const uint32_t id = reader.Little<uint32_t>(), flags = reader.Little<uint32_t>();
    if (NamesMissingStream(id, layout.keyFrames.size())) return IndexState::kHarmful;
    if (StreamOf(id) >= layout.keyFrames.size()) {
      usable &= id == FourCc("rec ");
    } else if (id >> 16 != FourCc("00pc") >> 16) {  // a change of palette is no sample
      layout.keyFrames[StreamOf(id)].push_back(flags & kKeyFrameFlag);
    }
  }
  return usable ? IndexState::kUsable : IndexState::kUnusable;
}

// Without an index that it can use, the system walks through the samples, and so must we.
bool HasOnlyKnownStreams(ByteSource& file, const Chunk& samples, size_t streams) {
  uint64_t offset = samples.start + 4;
  for (uint32_t count = 0; count < kMostSamples; ++count) {
    const std::optional<Chunk> chunk = offset < samples.End() ? ReadChunk(file, offset) : std::nullopt;
    if (!chunk) return true;
    if (NamesMissingStream(chunk->id, streams) || chunk->LeadsBackwards()) return false;
    // Stepping over just a list's header leads into its children, and after the last of them the
    // walk meets the list's next neighbour without any recursion.
    offset = chunk->id == kList ? offset + kListHeaderSize : chunk->Next();
  }
  return false;
}

}  // namespace

std::optional<AviLayout> ReadAviLayout(ByteSource& file) {
  const std::optional<Chunk> riff = ReadChunk(file, 0);
  if (!riff || riff->id != FourCc("RIFF") || riff->listType != FourCc("AVI ")) return std::nullopt;
  const std::vector<Chunk> parts = ChildrenOf(file, *riff);
  const Chunk *const headers = Find(parts, FourCc("hdrl")), *const samples = Find(parts, FourCc("movi"));
  const size_t streams = headers && samples ? CountStreams(file, *headers) : 0;
  // A stream count above zero means that parts is not empty, so back() is valid. Offsets only
  // grow, so the last part stands for them all.
  if (streams == 0 || parts.back().LeadsBackwards()) return std::nullopt;

  AviLayout layout{file.Size(), std::vector<std::vector<bool>>(streams)};
  const Chunk* const index = Find(parts, FourCc("idx1"));
  const IndexState state = index ? ReadIndex(file, *index, layout) : IndexState::kUnusable;
  if (state == IndexState::kHarmful) return std::nullopt;
  if (state == IndexState::kUnusable && !HasOnlyKnownStreams(file, *samples, streams)) return std::nullopt;
  return layout;
}
