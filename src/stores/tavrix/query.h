// The saved search behind a still-server folder.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "framework/archive.h"

// What the operator reads and the folder stores, and what the server is told for it.
struct SearchWord {
  const char* display;
  const char* wire;
};

inline constexpr SearchWord kSearchFields[] = {
    {"Description", "Desc"},    {"User Field 1", "Fld1"}, {"User Field 2", "Fld2"}, {"User Field 3", "Fld3"},
    {"User Field 4", "Fld4"},   {"User Field 5", "Fld5"}, {"User Field 6", "Fld6"}, {"User Field 7", "Fld7"},
    {"User Field 8", "Fld8"},   {"Width", "Width"},       {"Height", "Height"},     {"Creation Date", "CRDate"},
    {"Creation Time", "CRTime"}};

inline constexpr SearchWord kSearchOperators[] = {
    {"Less Than", "<"},    {"Less Than Or Equal To", "<="},    {"Equal To", "="}, {"Not Equal To", "<>"},
    {"Greater Than", ">"}, {"Greater Than Or Equal To", ">="}, {"Like", "Like"}};

// Empty for a name that the table lacks.
std::string MapFieldName(std::string_view display);
std::string MapOperatorName(std::string_view display);

// Stored as one text, with a TAB between the parts.
struct SearchCondition {
  // Of a text that lacks a TAB or two, only the parts that end at one are filled.
  static SearchCondition Parse(std::string_view text);
  static bool IsComplete(std::string_view text);
  std::string ToText() const;

  std::string join;
  std::string field;
  std::string comparison;
  std::string value;
};

// Whether the value stays inside its quotes: the server's language has no escape but the doubled apostrophe.
bool IsSafeSearchValue(std::string_view value);

struct CTavrixQuery {
  // The numbers are stored, and are the places in the folder dialog's lists.
  enum ListKind : int32_t { kSearch, kClips, kStills, kClipsAndStills };
  enum StartAt : int32_t { kFirst, kNext, kAtId };

  const std::string& GetServer() const { return server; }
  void AddCondition(std::string text) { conditions.push_back(std::move(text)); }
  void ClearConditions() { conditions.clear(); }
  // The first conditionCount texts, as far as there are any.
  std::span<const std::string> UsedConditions() const;

  void Serialize(CArchive& archive);
  bool operator==(const CTavrixQuery&) const = default;

  int32_t listKind = kStills;
  int32_t maximum = 100;
  int32_t searchFor = 0;  // shown and stored, but a search always asks for stills
  int32_t startAt = kFirst;
  int32_t startId = 0;
  int32_t conditionCount = 0;
  std::string server;
  std::vector<std::string> conditions;
};
