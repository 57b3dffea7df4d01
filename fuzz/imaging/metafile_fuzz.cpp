#include "imagekit/metafile_records.h"

// The system is given only what this lets through, so every record that it passes lies within the bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteSpan file(data, size);
  imagekit::Attempt([&] {
    const imagekit::MetafileRecords parsed = imagekit::ParseMetafile(file);
    if (parsed.records.data() < data || parsed.records.data() + parsed.records.size() > data + size) __builtin_trap();
    if (parsed.kind != imagekit::MetafileRecords::Kind::kEnhanced) imagekit::CountedRecords(parsed.records);
  });
  return 0;
}
