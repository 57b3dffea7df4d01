/*
 * Feeds raw bytes to the two clipboard parsers and aborts when a remote selection that parsed does
 * not survive being built and parsed again.
 */
#include <cstdlib>

#include "browser/document/clipboard_blocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteSpan block(data, size);
  ParseDropFiles(block, [](std::wstring_view wide) { return std::string(wide.begin(), wide.end()); });
  const std::optional<RemoteSelection> selection = ParseRemoteSelection(block);
  if (selection && ParseRemoteSelection(BuildRemoteSelection(*selection)) != selection) std::abort();
  return 0;
}
