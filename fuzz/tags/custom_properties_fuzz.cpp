#include "media/tags/custom_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CPropertyManager manager;
  try {
    manager.LoadFromPayload({data, size});
  } catch (const CArchiveException&) {
    return 0;
  }
  // What could be loaded can be stored and loaded again; an exception here is a finding.
  CArchive storing;
  manager.Serialize(storing);
  CArchive loading(storing.Stored());
  CPropertyManager().Serialize(loading);
  return 0;
}
