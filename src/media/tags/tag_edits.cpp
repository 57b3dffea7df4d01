#include "media/tags/tag_edits.h"

#include <algorithm>

#include "media/tags/tag_payloads.h"

using namespace tag_layout;

namespace {

constexpr uint64_t kCopyBlockSize = 1 << 20;

// The trailer goes first and makes the new space a tag without an id, which every reader passes over. The id goes last
// and brings the finished tag to life. So a process that is killed half-way hides nothing and leaves nothing false.
bool WriteTag(TagTarget& target, uint32_t start, const TagId& id, ByteSpan payload) {
  ByteWriter trailer;
  trailer.Little<uint32_t>(start).Append(kMarker);
  ByteWriter body;
  body.Little<uint16_t>(kVersion).Zeros(kReservedSize).Little<uint32_t>(payload.size()).Append(payload);

  const uint64_t bodyStart = uint64_t{start} + id.size();
  return target.WriteAt(bodyStart + body.Size(), trailer.View()) && target.WriteAt(bodyStart, body.View()) &&
         target.WriteAt(start, id);
}

bool CopyRange(ByteSource& source, uint64_t from, uint64_t end, TagTarget& target, uint64_t to) {
  Bytes buffer(static_cast<size_t>(std::min(end - from, kCopyBlockSize)));
  for (; from < end; from += buffer.size(), to += buffer.size()) {
    buffer.resize(static_cast<size_t>(std::min(end - from, kCopyBlockSize)));
    if (!source.ReadAt(from, buffer) || !target.WriteAt(to, buffer)) return false;
  }
  return true;
}

// Mends, in the copy, the offset that the original holds at `place`.
bool RebaseOffset(uint64_t place, uint64_t offset, const FileTag& cut, TagTarget& copy) {
  if (offset < cut.end) return true;
  const uint64_t newPlace = place < cut.end ? place : place - cut.Size();
  return copy.WriteAt(newPlace, ByteWriter().Little<uint32_t>(offset - cut.Size()).View());
}

bool RebasePictureLink(TagChain& chain, const FileTag& tag, const FileTag& cut, TagTarget& copy) {
  if (tag.id != kThumbnailsTag) return true;
  const auto link = ParsePictureLink(chain.ReadPayload(tag, PictureLink::kPayloadSize).value_or(Bytes()));
  return !link || RebaseOffset(*tag.payloadStart + PictureLink::kOffsetPlace, link->offset, cut, copy);
}

// Trailers and picture links hold absolute offsets, so those that point behind the cut move with it.
bool RebaseTags(TagChain& chain, const FileTag& cut, TagTarget& copy) {
  for (auto tag = chain.Newest(); tag; tag = chain.Before(*tag)) {
    if (tag->start == cut.start) continue;
    if (!RebaseOffset(tag->TrailerStart(), tag->start, cut, copy)) return false;
    if (!RebasePictureLink(chain, *tag, cut, copy)) return false;
  }
  return !chain.ReadFailed();
}

}  // namespace

bool AppendTag(TagTarget& target, const TagId& id, ByteSpan payload) {
  const uint64_t start = target.Size();
  if (payload.empty() || start > UINT32_MAX) return false;
  if (WriteTag(target, static_cast<uint32_t>(start), id, payload)) return true;
  target.SetLength(start);
  return false;
}

bool SupersedeTag(TagTarget& target, const FileTag& old, const TagId& id, ByteSpan payload) {
  const uint64_t formerSize = target.Size();
  if (!AppendTag(target, id, payload)) return false;
  if (target.Flush() && target.WriteAt(old.start, TagId{})) return true;
  if (target.WriteAt(old.start, old.id)) target.SetLength(formerSize);
  return false;
}

bool CopyWithoutTag(TagChain& chain, const FileTag& cut, TagTarget& target) {
  ByteSource& source = chain.Source();
  const uint64_t size = source.Size();
  return size >= cut.end && CopyRange(source, 0, cut.start, target, 0) &&
         CopyRange(source, cut.end, size, target, cut.start) && RebaseTags(chain, cut, target);
}
