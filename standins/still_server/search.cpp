/*
 * Tests one still against a search expression by cutting the text from left to right: joining
 * word, key, comparison, quoted value. The result is built up along the way, without a tree.
 */
#include <utility>

#include "framework/text.h"
#include "standins/still_server/still.h"

namespace standin {
namespace {

// Takes the text up to the mark, and the mark, off the front.
std::string Cut(std::string& text, const std::string& mark) {
  const size_t end = text.find(mark);
  std::string front = text.substr(0, end);
  // Without the mark, the whole text is returned and nothing remains, which also ends the loop in
  // MatchesSearch.
  text.erase(0, end == std::string::npos ? end : end + mark.size());
  return front;
}

// A doubled quote stands for one inside the value: it''s' gives it's.
std::string CutQuoted(std::string& text) {
  std::string value = Cut(text, "'");
  while (text.starts_with('\'')) value += '\'' + Cut(text.erase(0, 1), "'");
  return value;
}

std::string ValueOf(const Still& still, const std::string& key) {
  // Fld1 is index 0, and at() throws for a number outside 1 to 8.
  if (key.starts_with("Fld")) return still.fields.at(LeadingInteger(key.substr(3)) - 1);
  if (key == "Width") return std::to_string(still.picture.width);
  if (key == "Height") return std::to_string(still.picture.height);
  return key == "CRDate" ? still.date : key == "CRTime" ? still.time : still.description;
}

bool Holds(const std::string& left, const std::string& comparison, const std::string& right) {
  if (comparison == "Like") return ToUpper(left).find(ToUpper(Trim(right, "%*"))) != std::string::npos;
  // Numbers are compared as such only if both sides are numbers: 9 is then less than 10, while as
  // text it would be greater.
  const std::optional<int64_t> a = ParseInteger(left), b = ParseInteger(right);
  const std::strong_ordering order = a && b ? *a <=> *b : ToUpper(left) <=> ToUpper(right);
  // The sign of the outcome only has to occur in the comparison, so ">=" accepts both greater and
  // equal, and "<>" anything unequal.
  return comparison.find(order < 0 ? '<' : order > 0 ? '>' : '=') != std::string::npos;
}

}  // namespace

bool MatchesSearch(const Still& still, const std::string& expression) {
  bool holds = true;
  for (std::string rest = expression; !rest.empty();) {
    // Or closes a group of And terms. If the group held, the answer is known; if not, holds goes
    // back to true for the next group. An empty expression never gets here and matches.
    if (Trim(Cut(rest, "[")) == "Or" && std::exchange(holds, true)) return true;
    const std::string key = Cut(rest, "] ");
    const std::string comparison = Cut(rest, " '");
    holds &= Holds(ValueOf(still, key), comparison, CutQuoted(rest));
  }
  return holds;
}

}  // namespace standin
