#include <cstdlib>
#include <set>

#include "browser/dialogs/message_block.h"

namespace {

// No two messages of an accepted block share a target, and none lands on a source.
void CheckLosesNothing(const BlockRecords& records) {
  std::set<std::string> paths;
  for (const BlockRecord& record : records) paths.insert(record.oldPath);
  for (const BlockRecord& record : records) {
    if (!paths.insert(record.newPath).second) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader reader({data, size});
  const BlockTarget target{R"(C:\A)", static_cast<NumberingMode>(reader.Byte() % 3), reader.Little<int32_t>()};
  const auto paths = ParseBlockData(reader.Take(reader.Remaining()));
  if (!paths) return 0;
  BlockRecords records = BuildRecords(*paths);
  if (!NumberBlock(records, target)) CheckLosesNothing(records);
  return 0;
}
