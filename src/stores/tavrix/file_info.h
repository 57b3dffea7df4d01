#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr char kClipKindWord[] = "ZORMessage";
inline constexpr char kStillKindWord[] = "STILL";

// One still or clip of a listing. It has its name from the list, and the rest once its record has come.
struct CTavrixFileInfo {
  void SetName(std::string listedName);
  // How many values the record of this kind has. The three below need them all.
  size_t ValueCount() const;
  const std::string& Description() const;
  // Seven for a clip, eight for a still.
  std::span<const std::string> Fields() const;
  void ParseDateTime();

  bool operator==(const CTavrixFileInfo&) const = default;

  int32_t id = 0;  // 0 for a name without digits
  bool isMessage = false;
  std::string dateText;
  std::string name;
  std::vector<std::string> values;
  int64_t time = 0;  // 0 for a date that the calendar cannot hold
};

using CTavrixFileArray = std::vector<CTavrixFileInfo>;
