/*
 * Feeds the same text to one reader whole and to another in two halves, and aborts if the lists of
 * replies differ.
 */
#include <cstdlib>

#include "framework/bytes.h"
#include "stores/ftp/ftp_reply.h"
#include "stores/ftp/remote_path.h"

// Where the text is cut must make no difference.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = AsText({data, size});
  const auto whole = FtpReplyReader().Feed(text);
  if (!whole) return 0;
  for (const std::string& reply : *whole) IsMachineFolder(QuotedPath(reply));

  FtpReplyReader reader;
  // The whole text was accepted by now, so value() ends the run with an exception if a half is
  // refused.
  std::vector<std::string> halves = reader.Feed(text.substr(0, size / 2)).value();
  const std::vector<std::string> rest = reader.Feed(text.substr(size / 2)).value();
  halves.insert(halves.end(), rest.begin(), rest.end());
  if (halves != *whole) std::abort();
  return 0;
}
