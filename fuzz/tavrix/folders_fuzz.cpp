/*
 * Decodes the input as stored folders and aborts if encoding and decoding changes them, or if a
 * folder gives no names or an unclean listing command.
 */
#include <cstdlib>

#include "framework/text.h"
#include "stores/tavrix/commands.h"
#include "stores/tavrix/stored_folders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<StoredFolder> folders = DecodeStoredFolders({data, size});
  if (DecodeStoredFolders(EncodeStoredFolders(folders)) != folders) std::abort();
  for (const StoredFolder& folder : folders) {
    const std::optional<Listing> listing = ListingFor(folder.query);
    // Carriage returns and line feeds are allowed only at the command's end.
    if (folder.Names("S").empty() || (listing && HasControlCharacter(TrimRight(listing->command, "\r\n"))))
      std::abort();
  }
  return 0;
}
