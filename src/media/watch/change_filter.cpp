/*
 * Decides which changes reach the handler. Flags alone settle the start and stop notices, while
 * file changes have to match the patterns and, unless a flag forbids asking, get the handler's
 * consent. The patterns are split once, on construction, and the tests change nothing in the
 * filter.
 */
#include "media/watch/change_filter.h"

#include <algorithm>

#include "framework/text.h"

namespace {

constexpr size_t kNone = std::string_view::npos;

std::vector<std::string> ParsePatterns(std::string_view text) {
  std::vector<std::string> patterns = Split(text, ';');
  // An empty pattern matches only an empty name. Left in the include list, it would keep that list
  // from counting as empty.
  std::erase(patterns, "");
  return patterns;
}

bool MatchesAny(std::string_view name, const std::vector<std::string>& patterns) {
  return std::any_of(patterns.begin(), patterns.end(), [name](auto& pattern) { return WildcardMatch(name, pattern); });
}

}  // namespace

bool WildcardMatch(std::string_view name, std::string_view pattern) {
  size_t next = 0, afterStar = kNone, starEnd = 0;
  for (size_t at = 0; at < name.size();) {
    if (next < pattern.size() && pattern[next] == '*') {
      afterStar = ++next;
      starEnd = at;
    } else if (next < pattern.size() && (pattern[next] == '?' || pattern[next] == name[at])) {
      ++next;
      ++at;
    } else {
      if (afterStar == kNone) return false;
      // On a mismatch the latest star takes in one more character and matching resumes behind it.
      // For "aab" and "*ab" the first try fails at the second a; the star then takes one a, and
      // "ab" fits.
      next = afterStar;
      at = ++starEnd;
    }
  }
  // The name is used up, so only stars, which can stand for nothing, may remain.
  return pattern.find_first_not_of('*', next) == kNone;
}

ChangeFilter::ChangeFilter(unsigned flags, std::string_view directory, std::string_view include,
                           std::string_view exclude)
    : m_flags(flags),
      m_prefixLength(directory.size() + !directory.ends_with('\\')),
      m_include(ParsePatterns(include)),
      m_exclude(ParsePatterns(exclude)) {}

bool ChangeFilter::Passes(const DirChangeRecord& record, const std::function<bool()>& askHandler) const {
  if (record.kind == ChangeKind::kWatchStarted) return !Has(kNoStartNotice);
  if (record.kind == ChangeKind::kWatchStopped) return !Has(kNoStopNotice);
  if (!record.IsFileChange()) return true;
  if (Has(kNeverAskHandler)) return Matches(record);
  // Either order stops at the first refusal, so the flag decides which test can be spared.
  return Has(kAskHandlerFirst) ? askHandler() && Matches(record) : Matches(record) && askHandler();
}

bool ChangeFilter::Matches(const DirChangeRecord& record) const {
  return Has(kIgnorePatterns) || Matches(record.path) ||
         (record.kind == ChangeKind::kRenamed && Matches(record.newPath));
}

bool ChangeFilter::Matches(std::string_view path) const {
  const std::string_view tested = TestedPart(path);
  // An empty include list admits every path, and an exclude match outweighs an include match.
  return (m_include.empty() || MatchesAny(tested, m_include)) && !MatchesAny(tested, m_exclude);
}

std::string_view ChangeFilter::TestedPart(std::string_view path) const {
  // Without a backslash rfind gives npos, and adding 1 wraps to 0, so the whole path is tested.
  if (Has(kTestFileName)) return path.substr(path.rfind('\\') + 1);
  return Has(kTestRelativePath) ? path.substr(std::min(m_prefixLength, path.size())) : path;
}
