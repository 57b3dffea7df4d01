#include "stores/tavrix/query.h"

#include <algorithm>

#include "framework/text.h"

namespace {

constexpr int32_t kArchiveVersion = 1;

std::string WireWord(std::span<const SearchWord> table, std::string_view display) {
  for (const SearchWord& word : table) {
    if (EqualsNoCase(word.display, display)) return word.wire;
  }
  return {};
}

}  // namespace

std::string MapFieldName(std::string_view display) { return WireWord(kSearchFields, display); }

std::string MapOperatorName(std::string_view display) { return WireWord(kSearchOperators, display); }

SearchCondition SearchCondition::Parse(std::string_view text) {
  SearchCondition condition;
  for (std::string* const part : {&condition.join, &condition.field, &condition.comparison}) {
    const size_t tab = text.find('\t');
    if (tab == std::string_view::npos) return condition;
    *part = text.substr(0, tab);
    text.remove_prefix(tab + 1);
  }
  condition.value = text;
  return condition;
}

bool SearchCondition::IsComplete(std::string_view text) { return std::ranges::count(text, '\t') >= 3; }

std::string SearchCondition::ToText() const { return join + '\t' + field + '\t' + comparison + '\t' + value; }

bool IsSafeSearchValue(std::string_view value) {
  bool pairIsOpen = false;
  for (const char c : value) {
    if (c == '"' || (pairIsOpen && c != '\'')) return false;
    if (c == '\'') pairIsOpen = !pairIsOpen;
  }
  return !pairIsOpen && !HasControlCharacter(value);
}

std::span<const std::string> CTavrixQuery::UsedConditions() const {
  return std::span(conditions).first(std::clamp<ptrdiff_t>(conditionCount, 0, std::ssize(conditions)));
}

void CTavrixQuery::Serialize(CArchive& archive) {
  int32_t version = kArchiveVersion;
  archive.Transfer(version, listKind, maximum, searchFor, startAt, startId, conditionCount, server, conditions);
}
