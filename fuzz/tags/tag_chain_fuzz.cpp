#include <cstdlib>

#include "media/tags/custom_properties.h"
#include "media/tags/tag_payloads.h"
#include "tests/media/tags/memory_target.h"

namespace {

// Whatever the file holds, cutting out the message information must leave the host's properties readable.
void CheckRemoval(ByteSource& source) {
  TagChain chain(source);
  const std::optional<FileTag> cut = chain.Find(kMessageInfoTag);
  if (!cut) return;
  MemoryTarget copy;
  if (!CopyWithoutTag(chain, *cut, copy) || copy.Size() != source.Size() - cut->Size()) abort();

  MemorySource result(copy.bytes);
  if (TagChain(result).ReadPayload(kCustomPropertiesTag) != chain.ReadPayload(kCustomPropertiesTag)) abort();
}

void ReadEverything(ByteSpan file) {
  MemorySource source(file);
  ReadMessageSummary(source);
  ReadMessageThumbnails(source);
  try {
    CPropertyManager().LoadFromMessage(source);
  } catch (const CArchiveException&) {
  }
  CheckRemoval(source);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadEverything({data, size});

  // Mutations seldom keep a tag's lengths right, so the input also serves as the payload of sound tags.
  MemoryTarget wrapped;
  for (const TagId& id : {kMessageInfoTag, kThumbnailsTag, kContentKindsTag}) AppendTag(wrapped, id, {data, size});
  ReadEverything(wrapped.bytes);
  return 0;
}
