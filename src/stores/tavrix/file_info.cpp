#include "stores/tavrix/file_info.h"

#include <algorithm>
#include <array>
#include <ctime>

#include "framework/text.h"

namespace {

// Where a record keeps what we show. The date and the time are its last two values.
struct RecordLayout {
  size_t valueCount;
  size_t description;
  size_t firstField;
  size_t fieldCount;
};

constexpr RecordLayout kClipLayout{11, 8, 1, 7};
constexpr RecordLayout kStillLayout{29, 14, 15, 8};

const RecordLayout& LayoutOf(const CTavrixFileInfo& record) { return record.isMessage ? kClipLayout : kStillLayout; }

struct DateTime {
  int month = 1, day = 1, year = 1970;
  int hour = 0, minute = 0, second = 0;
};

// The numbers are kept small enough for the calendar's arithmetic.
std::array<int, 3> ThreeNumbers(std::string_view text, char separator) {
  constexpr int kLargest = 99'999;
  std::vector<std::string> parts = Split(text, separator);
  parts.resize(3);
  const auto number = [&](size_t index) { return std::clamp(LeadingInteger(parts[index]), -kLargest, kLargest); };
  return {number(0), number(1), number(2)};
}

DateTime ReadDateTime(std::string_view date, std::string_view time) {
  if (std::ranges::count(date, '/') < 2) return {};
  const auto [month, day, year] = ThreeNumbers(date, '/');
  const auto [hour, minute, second] = ThreeNumbers(time, ':');
  return {month, day, year, hour, minute, second};
}

int64_t LocalSeconds(const DateTime& moment) {
  std::tm local{.tm_sec = moment.second,
                .tm_min = moment.minute,
                .tm_hour = moment.hour,
                .tm_mday = moment.day,
                .tm_mon = moment.month - 1,
                .tm_year = moment.year - 1900,
                .tm_isdst = -1};
  return std::max<int64_t>(std::mktime(&local), 0);
}

std::string DisplayText(const DateTime& moment) {
  const int hour = moment.hour > 12 ? moment.hour - 12 : moment.hour == 0 ? 12 : moment.hour;
  return Format("%d/%d/%d %d:%02d %s", moment.month, moment.day, moment.year, hour, moment.minute,
                moment.hour < 12 ? "AM" : "PM");
}

}  // namespace

void CTavrixFileInfo::SetName(std::string listedName) {
  name = listedName;
  std::erase_if(listedName, [](char c) { return !IsDigit(c); });
  id = LeadingInteger(listedName);
}

size_t CTavrixFileInfo::ValueCount() const { return LayoutOf(*this).valueCount; }

const std::string& CTavrixFileInfo::Description() const { return values[LayoutOf(*this).description]; }

std::span<const std::string> CTavrixFileInfo::Fields() const {
  return std::span(values).subspan(LayoutOf(*this).firstField, LayoutOf(*this).fieldCount);
}

void CTavrixFileInfo::ParseDateTime() {
  const DateTime moment = ReadDateTime(values[ValueCount() - 2], values[ValueCount() - 1]);
  time = LocalSeconds(moment);
  dateText = DisplayText(moment);
}
