#include "stores/ftp/ftp_listing.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "framework/bytes.h"
#include "framework/text.h"

namespace {

constexpr size_t kNowhere = std::string_view::npos;
constexpr size_t kMostRecords = 200'000;

// A bare line feed ends a line only behind the last CR LF. A last line without an end is not given.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : m_rest(text) {}

  std::optional<std::string_view> Next() {
    size_t length = m_rest.find(m_lineEnd);
    if (length == kNowhere) length = m_rest.find(m_lineEnd = "\n");
    if (length == kNowhere) return std::nullopt;
    const std::string_view line = m_rest.substr(0, length);
    m_rest.remove_prefix(length + m_lineEnd.size());
    return line;
  }

 private:
  std::string_view m_rest;
  std::string_view m_lineEnd = "\r\n";
};

bool IsSummary(std::string_view line) {
  constexpr std::string_view kTotal = "total ";
  return line.starts_with(kTotal) && IsAllDigits(Trim(line.substr(kTotal.size())));
}

CZovFTPFileInfo RecordOf(const FtpListEntry& entry) {
  return {.name = std::string(entry.name),
          .id = std::string(entry.id),
          .modified = entry.time,
          .timeKind = entry.timeKind,
          .isFolder = entry.tryChangeDirectory,
          .retrievable = entry.tryRetrieve,
          .hasSize = entry.size.has_value(),
          .size = entry.size.value_or(0)};
}

CZovFTPFileInfo RecordOf(std::string_view line, int pathDepth, int64_t now) {
  if (const std::optional<FtpListEntry> entry = ParseFtpListLine(line, now)) return RecordOf(*entry);
  return {.name = std::string(line), .isFolder = pathDepth != 2 && line.find('.') == kNowhere};
}

bool NamesAnEntry(const std::string& name) { return !Trim(name).empty() && name != "." && name != ".."; }

std::string TrimReplyField(std::string_view field) {
  while (!field.empty() && (field.back() <= ' ' || field.back() > '~')) field.remove_suffix(1);
  return Trim(field);
}

std::string Column(std::string_view line, size_t start, size_t width = kNowhere) {
  return TrimReplyField(line.substr(std::min(start, line.size()), width));
}

}  // namespace

std::optional<CZovFTPResponse> ParseListReply(std::string_view listing, int pathDepth, int64_t now) {
  CZovFTPResponse records;
  for (LineReader lines(listing); const auto line = lines.Next();) {
    CZovFTPFileInfo record = RecordOf(*line, pathDepth, now);
    if (IsSummary(*line) || !NamesAnEntry(record.name)) continue;
    if (records.size() == kMostRecords) return std::nullopt;
    records.push_back(std::move(record));
  }
  return records;
}

HostAddress ParseHostAddress(std::string_view host) {
  const std::vector<std::string> parts = Split(host, '.');
  HostAddress address{};
  for (size_t i = 0; i < address.size(); ++i) {
    const int64_t number = i < parts.size() ? ParseInteger(parts[i]).value_or(-1) : -1;
    if (number < 0 || number > 255) return {};
    address[i] = static_cast<uint8_t>(number);
  }
  return address;
}

// The rule by which real machines check is not known to us; this one is the stand-in's. A machine that refuses the
// number costs the listing its numbers and descriptions, and nothing else.
int ComputeQueryCheck(const HostAddress& address, std::string_view query) {
  const ByteSpan text = AsBytes(query.substr(0, query.rfind('#')));
  const unsigned addressSum = std::accumulate(address.begin(), address.end(), 0u);
  return static_cast<int>(std::accumulate(text.begin(), text.end(), addressSum) % 1000);
}

std::string FileQueryCommand(const HostAddress& address, const std::string& path) {
  const std::string query = "NLST FILEQUERY," + path + '#';
  return query + Format("%03d", ComputeQueryCheck(address, query));
}

// Lines find their records by name: their places differ as soon as the listing has a line that makes no record.
void ParseFileQueryReply(std::string_view answer, CZovFTPResponse& records) {
  std::map<std::string_view, CZovFTPFileInfo*> byName;
  for (CZovFTPFileInfo& record : records) byName.emplace(record.name, &record);
  for (LineReader lines(answer); const auto line = lines.Next();) {
    const auto found = byName.find(Column(*line, 0, 15));
    if (found == byName.end()) continue;
    found->second->number = LeadingInteger(Column(*line, 15, 5));
    found->second->description = Column(*line, 20);
  }
}
