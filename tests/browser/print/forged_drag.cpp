// forged_drag ADDRESS: a stranger that drops the address, as one of the host's messages, where the pointer is.
// The exit code is the drop's effect.
#include "framework/clipboard.h"
#include "framework/drag_drop.h"
#include "framework/text.h"

int main(int argc, char** argv) {
  if (argc != 2 || FAILED(OleInitialize(nullptr))) return -1;
  COleDataSource source;
  source.CacheGlobalData(ClipboardFormat("TamsoMessage"), ByteWriter().Little<int32_t>(LeadingInteger(argv[1])).Take());
  return static_cast<int>(source.DoDragDrop(DROPEFFECT_COPY));
}
