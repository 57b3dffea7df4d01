// Which changes of a watched directory its handler gets to see.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "media/watch/change_records.h"

// "*" is any run of characters and "?" any one. Case counts.
bool WildcardMatch(std::string_view name, std::string_view pattern);

// One change on its way to the handler.
struct DirChangeRecord {
  ChangeKind kind;
  std::string path = {};  // the watched directory, for the kinds that speak of no file
  std::string newPath = {};
  uint32_t code = 0;

  bool IsFileChange() const { return kind <= ChangeKind::kRenamed; }
};

class ChangeFilter {
 public:
  enum Flags : unsigned {
    kIgnorePatterns = 0x01,
    kTestRelativePath = 0x04,
    kTestFileName = 0x08,
    kAskHandlerFirst = 0x10,
    kNeverAskHandler = 0x20,
    kNoStartNotice = 0x40,
    kNoStopNotice = 0x80,
  };

  // The two texts hold patterns separated by ";".
  ChangeFilter(unsigned flags, std::string_view directory, std::string_view include, std::string_view exclude);

  bool Passes(const DirChangeRecord& record, const std::function<bool()>& askHandler) const;

 private:
  bool Has(unsigned anyOf) const { return m_flags & anyOf; }
  bool Matches(const DirChangeRecord& record) const;
  bool Matches(std::string_view path) const;
  std::string_view TestedPart(std::string_view path) const;

  unsigned m_flags;
  size_t m_prefixLength;
  std::vector<std::string> m_include;
  std::vector<std::string> m_exclude;
};
