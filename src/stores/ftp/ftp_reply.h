// The text of the control connection.
#pragma once

#include <optional>
#include <string>
#include <vector>

// False for a command that is too long, or in which a name could smuggle a second command.
bool IsSendableCommand(std::string_view command);

inline bool IsPreliminaryReply(std::string_view reply) { return reply.starts_with('1'); }
inline bool IsCompletionReply(std::string_view reply) { return reply.starts_with('2'); }
// A completion, or the request for the command's second half.
inline bool IsGoodReply(std::string_view reply) { return IsCompletionReply(reply) || reply.starts_with('3'); }
bool CheckReplies(const std::vector<std::string>& replies);

// The text between the first and the last double quote; empty without them.
std::string QuotedPath(std::string_view reply);

// Gathers replies from text that arrives in pieces of any size. A reply of several lines is known by its first.
class FtpReplyReader {
 public:
  // The replies that this piece completes. Nothing once a reply has grown beyond all reason.
  std::optional<std::vector<std::string>> Feed(std::string_view piece);

 private:
  std::optional<std::string> EndLine();

  std::string m_line;
  std::string m_firstLine;  // of a reply that is still open
  size_t m_replySize = 0;
};
