// Whatever record can be read can be written, and then reads the same.
#include <cstdlib>

#include "framework/bytes.h"
#include "options/connection_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<FtpConnectionRecord> record = ParseConnectionRecord(AsText({data, size}));
  if (record && ParseConnectionRecord(FormatConnectionRecord(*record)) != record) std::abort();
  return 0;
}
