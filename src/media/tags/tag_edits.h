// The two ways in which the tags of a message change: one is appended in place, or the message is copied without one.
#pragma once

#include "media/tags/tag_chain.h"

// What an edit writes to: a file in the product.
class TagTarget {
 public:
  virtual ~TagTarget() = default;

  virtual uint64_t Size() const = 0;
  // A write beyond the end fills the gap with zeros.
  virtual bool WriteAt(uint64_t offset, ByteSpan bytes) = 0;
  virtual bool SetLength(uint64_t length) = 0;
  // Makes what was written survive a power cut.
  virtual bool Flush() = 0;
};

// The older tags stay readable after every single write; on failure the target gets its former length back. Refuses
// an empty payload, and a tag that would start beyond what a trailer can hold.
bool AppendTag(TagTarget& target, const TagId& id, ByteSpan payload);

// Replaces the tag without moving the rest: the new one is appended and flushed, and then the old one loses its id,
// which leaves bytes that readers pass over. On failure the target is as it was, unless the old id could not be put
// back either; the new tag then stays, so that the edit is kept rather than both tags lost.
bool SupersedeTag(TagTarget& target, const FileTag& old, const TagId& id, ByteSpan payload);

// Fills an empty target with all of the chain's source but the one tag.
bool CopyWithoutTag(TagChain& chain, const FileTag& cut, TagTarget& target);
