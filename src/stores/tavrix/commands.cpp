#include "stores/tavrix/commands.h"

#include <algorithm>

#include "framework/text.h"
#include "stores/tavrix/file_info.h"

namespace {

constexpr char kNodeName[] = "Tavrix100";

const char* KindWord(int32_t listKind) {
  switch (listKind) {
    case CTavrixQuery::kClips: return kClipKindWord;
    case CTavrixQuery::kStills: return kStillKindWord;
    case CTavrixQuery::kClipsAndStills: return "All";
    default: return nullptr;
  }
}

std::optional<std::string> StartText(const CTavrixQuery& query) {
  switch (query.startAt) {
    case CTavrixQuery::kFirst: return "First";
    case CTavrixQuery::kNext: return "Next";
    case CTavrixQuery::kAtId: return std::to_string(query.startId);
    default: return std::nullopt;
  }
}

std::optional<Listing> FolderListing(const CTavrixQuery& query) {
  const char* const kindWord = KindWord(query.listKind);
  const std::optional<std::string> start = StartText(query);
  if (!kindWord || !start) return std::nullopt;
  return Listing{Format("DBList %s %d %s\r\n", kindWord, query.maximum, start->c_str()), kindWord};
}

std::string SearchExpression(std::span<const std::string> conditions) {
  std::string expression;
  for (const std::string& text : conditions) {
    if (!SearchCondition::IsComplete(text)) continue;
    const auto [join, field, comparison, value] = SearchCondition::Parse(text);
    if (&text != conditions.data()) expression += ' ' + join + ' ';
    expression += '[' + MapFieldName(field) + "] " + MapOperatorName(comparison) + " '" + value + '\'';
  }
  return expression.empty() ? expression : '"' + expression + '"';
}

// The one command that has no line end.
std::optional<Listing> Search(const CTavrixQuery& query) {
  const std::string expression = SearchExpression(query.UsedConditions());
  if (HasControlCharacter(expression)) return std::nullopt;
  return Listing{Format("DBSearch STILL %d %s", query.maximum, expression.c_str()), kStillKindWord};
}

std::string HeaderLine(const std::string& key, const std::string& value) { return key + '\t' + value + "\r\n"; }

}  // namespace

std::optional<Listing> ListingFor(const CTavrixQuery& query) {
  return query.listKind == CTavrixQuery::kSearch ? Search(query) : FolderListing(query);
}

std::string RecordCommand(int32_t id, const std::string& kindWord) {
  return Format("DBQuery %d %s\r\n", id, kindWord.c_str());
}

std::string ThumbnailCommand(int32_t id) { return Format("ReceiveImage RGBA STILL TN %d\r\n", id); }

std::optional<std::string> ImageCommand(const std::string& name) {
  if (HasControlCharacter(name)) return std::nullopt;
  return Format("ReceiveImage RGBA STILL %s\r\n", name.c_str());
}

std::string ResolutionCommand(bool ofThumbnails) { return Format("ResolutionQuery%s\r\n", ofThumbnails ? " TN" : ""); }

std::optional<std::string> UploadHeader(const RecordTexts& texts) {
  if (HasControlCharacter(texts.id + texts.description) || std::ranges::any_of(texts.fields, HasControlCharacter))
    return std::nullopt;
  std::string header = HeaderLine("StillID", texts.id) + HeaderLine("StillNode", kNodeName) +
                       HeaderLine("TNNode", kNodeName) + HeaderLine("Desc", texts.description);
  int number = 0;
  for (const std::string& field : texts.fields) header += HeaderLine(Format("Fld%d", ++number), field);
  return header;
}
