#include "standins/machine/machine_files.h"

#include <algorithm>
#include <ctime>

#include "framework/file.h"
#include "framework/path.h"
#include "framework/text.h"

namespace {

std::vector<FolderEntry> EntriesOf(const std::string& folder) {
  std::vector<FolderEntry> entries;
  for (CFileFind search(JoinPath(folder, "*")); const auto entry = search.Next();) entries.push_back(*entry);
  std::ranges::sort(entries, {}, &FolderEntry::name);
  return entries;
}

std::string ListedTime(FILETIME modified) {
  constexpr int64_t kHalfYear = 182 * 86'400;
  const __time64_t time = ToUnixTime(modified);
  const tm* const utc = _gmtime64(&time);
  char text[32];
  const char* const format = std::abs(_time64(nullptr) - time) < kHalfYear ? "%b %d %H:%M" : "%b %d  %Y";
  return {text, utc ? std::strftime(text, sizeof text, format, utc) : 0};
}

std::string ListingLine(const std::string& name, const FileStatus& status) {
  return Format("%s 1 orrelan orrelan %10llu %s %s\r\n", status.IsFolder() ? "drwxr-xr-x" : "-rw-r--r--",
                static_cast<unsigned long long>(status.size), ListedTime(status.modified).c_str(), name.c_str());
}

std::string QueryLine(const std::string& folder, const std::string& name) {
  std::optional<CFile> file = CFile::Open(JoinPath(folder, name));
  const Bytes header = (file ? file->ReadBlock(0, 68) : std::nullopt).value_or(Bytes(68));
  const int typeWord = header[2] << 8 | header[3];
  const std::string text(ByteReader(ByteSpan(header).subspan(8)).ZeroTerminated());
  return Format("%-15.15s%5d%s\r\n", name.c_str(), typeWord, HasControlCharacter(text) ? "" : text.c_str());
}

}  // namespace

std::string ListingOf(const std::string& folder) {
  const std::vector<FolderEntry> entries = EntriesOf(folder);
  const FileStatus own = GetFileStatus(folder).value_or(FileStatus{});
  std::string listing = Format("total %zu\r\n", entries.size()) + ListingLine(".", own) + ListingLine("..", own);
  for (const FolderEntry& entry : entries) listing += ListingLine(entry.name, entry.status);
  return listing;
}

std::string FileQueryAnswerOf(const std::string& folder) {
  std::string answer;
  for (const FolderEntry& entry : EntriesOf(folder)) answer += QueryLine(folder, entry.name);
  return answer;
}

std::string CheckDigits(const std::string& queryBeforeMark, const std::string& address) {
  int sum = 0;
  for (const uint8_t code : AsBytes(queryBeforeMark)) sum += code;
  for (const std::string& number : Split(address, '.')) sum += LeadingInteger(number);
  return Format("%03d", sum % 1000);
}
