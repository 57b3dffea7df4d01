#include <cstdlib>

#include "framework/bytes.h"
#include "stores/ftp/ftp_listing.h"

// The input serves as both the listing and the query's answer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = AsText({data, size});
  CZovFTPResponse records = ParseListReply(text, 0, 1'700'000'000).value_or(CZovFTPResponse());
  ParseFileQueryReply(text, records);
  for (const CZovFTPFileInfo& record : records) {
    if (record.name.empty() || record.name == "." || record.name == "..") std::abort();
  }
  return 0;
}
