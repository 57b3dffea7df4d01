#include "stores/ftp/ftp_reply.h"

#include <algorithm>
#include <utility>

#include "framework/text.h"

namespace {

constexpr size_t kLongestCommand = 1020;
constexpr size_t kLongestReply = 256 << 10;
constexpr size_t kCodeSize = 3;

bool OpensReply(std::string_view line) {
  return line.size() > kCodeSize && line[kCodeSize] == '-' && IsAllDigits(line.substr(0, kCodeSize));
}

bool ClosesReply(std::string_view line, std::string_view firstLine) {
  return line.starts_with(firstLine.substr(0, kCodeSize)) && (line.size() == kCodeSize || line[kCodeSize] == ' ');
}

}  // namespace

bool IsSendableCommand(std::string_view command) {
  using namespace std::string_view_literals;
  return command.size() <= kLongestCommand && command.find_first_of("\r\n\0"sv) == std::string_view::npos;
}

bool CheckReplies(const std::vector<std::string>& replies) {
  return std::all_of(replies.begin(), replies.end(), IsGoodReply);
}

std::string QuotedPath(std::string_view reply) {
  const size_t first = reply.find('"'), last = reply.rfind('"');
  return first == last ? "" : std::string(reply.substr(first + 1, last - first - 1));
}

std::optional<std::vector<std::string>> FtpReplyReader::Feed(std::string_view piece) {
  std::vector<std::string> replies;
  for (const char c : piece) {
    if (++m_replySize > kLongestReply) return std::nullopt;
    if (c != '\n') {
      m_line += c;
    } else if (std::optional<std::string> reply = EndLine()) {
      replies.push_back(std::move(*reply));
      m_replySize = 0;
    }
  }
  return replies;
}

std::optional<std::string> FtpReplyReader::EndLine() {
  const std::string line = TrimRight(std::exchange(m_line, {}), "\r");
  if (!m_firstLine.empty()) {
    if (ClosesReply(line, m_firstLine)) return std::exchange(m_firstLine, {});
  } else if (OpensReply(line)) {
    m_firstLine = line;
  } else if (!line.empty()) {
    return line;
  }
  return std::nullopt;
}
