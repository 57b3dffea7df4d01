/*
 * One walker takes the whole input and then its second half, and a wildcard match sets the two
 * halves against each other.
 */
#include "media/watch/change_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteSpan bytes(data, size);
  ChangeRecordWalker walker;
  walker.Walk(bytes);
  walker.Walk(bytes.subspan(size / 2));
  WildcardMatch(AsText(bytes.first(size / 2)), AsText(bytes.subspan(size / 2)));
  return 0;
}
