#include "stores/ftp/list_line.h"

#include <algorithm>
#include <chrono>

#include "framework/text.h"

namespace {

namespace chrono = std::chrono;
using Entry = std::optional<FtpListEntry>;

constexpr size_t kNowhere = std::string_view::npos;
constexpr int64_t kSecondsPerDay = 86'400;

// Cuts a line into fields. Every field must have more of the line behind it; one that has not fails the cursor.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : m_rest(text) {}

  bool Ok() const { return !m_rest.empty(); }
  std::string_view Rest() const { return m_rest; }

  std::string_view UpTo(std::string_view stops) { return Take(m_rest.find_first_of(stops)); }
  void Skip(char filler) { Take(m_rest.find_first_not_of(filler)); }
  bool Pass(char wanted) { return !Take(m_rest.starts_with(wanted)).empty(); }
  // Passes the separators behind the field too.
  std::string_view Field(char separator = ' ') {
    const std::string_view field = UpTo({&separator, 1});
    Skip(separator);
    return field;
  }

 private:
  std::string_view Take(size_t count) {
    const std::string_view taken = m_rest.substr(0, count);
    m_rest.remove_prefix(taken.size());
    return taken;
  }

  std::string_view m_rest;
};

// Anything but digits gives a meaningless number: an odd column must not cost the entry its name.
uint64_t ParseDecimal(std::string_view text) {
  uint64_t value = 0;
  for (const char c : text) value = value * 10 + static_cast<uint64_t>(c - '0');
  return value;
}

// Bounded, so that no line can overflow the calendar.
int ParseDatePart(std::string_view text) { return static_cast<int>(std::min<uint64_t>(ParseDecimal(text), 9999)); }

// January is 0.
std::optional<int> ParseMonthName(std::string_view text) {
  constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
  for (int month = 0; month < 12; ++month) {
    if (EqualsNoCase(text, kMonths[month])) return month;
  }
  return std::nullopt;
}

int64_t FtpDateToSeconds(int year, int month, int day) {
  const chrono::sys_days first = (chrono::year(year) / chrono::January + chrono::months(month)) / 1;
  return (int64_t{first.time_since_epoch().count()} + day - 1) * kSecondsPerDay;
}

int GetCurrentYear(int64_t now) {
  return static_cast<int>(chrono::year_month_day(chrono::sys_days(chrono::days(now / kSecondsPerDay))).year());
}

// Less than a year, so that a server whose clock is some days ahead does not date its new files a year back.
int64_t GuessFtpYear(int month, int day, int64_t now) {
  for (int year = GetCurrentYear(now) - 1;; ++year) {
    const int64_t date = FtpDateToSeconds(year, month, day);
    if (now - date < 350 * kSecondsPerDay) return date;
  }
}

void SetServerTime(FtpListEntry& entry, int64_t date, int hour, int minute) {
  entry.timeKind = FtpTimeKind::kServerMinute;
  entry.time = date + hour * 3600 + minute * 60;
}

void ReadFact(std::string_view fact, FtpListEntry& entry) {
  if (fact.empty()) return;
  const std::string_view value = fact.substr(1);
  switch (fact.front()) {
    case '/': entry.tryChangeDirectory = true; break;
    case 'r': entry.tryRetrieve = true; break;
    case 's': entry.size = ParseDecimal(value); break;
    case 'i': entry.id = value; break;
    case 'm': entry.timeKind = FtpTimeKind::kAbsolute; entry.time = static_cast<int64_t>(ParseDecimal(value));
  }
}

// +i12.34,m500,/,<tab>docs
Entry ParseFactLine(std::string_view line) {
  const size_t tab = line.find('\t');
  if (tab == kNowhere) return std::nullopt;
  FtpListEntry entry{.name = line.substr(tab + 1)};
  for (Cursor facts(line.substr(1, tab - 1)); facts.Rest().find(',') != kNowhere;) ReadFact(facts.Field(','), entry);
  return entry;
}

void SkipToUnixSize(Cursor& cursor) {
  cursor.Field();  // the permissions
  const std::string_view links = cursor.Field();
  const bool hasOwner = !(links.size() == 6 && links.starts_with('f'));  // "folder" stands for both columns
  if (hasOwner) cursor.Field();
}

// The size is the last field before the month, with or without a group column. Gives the month.
int ReadUnixSize(Cursor& cursor, FtpListEntry& entry) {
  std::optional<int> month;
  for (std::string_view field = cursor.Field(); !month && cursor.Ok();) {
    entry.size = ParseDecimal(field);
    field = cursor.Field();
    month = ParseMonthName(field);
  }
  return month.value_or(0);
}

bool ReadUnixTime(Cursor& cursor, int month, int64_t now, FtpListEntry& entry) {
  const int day = ParseDatePart(cursor.Field());
  const std::string_view field = cursor.UpTo(" ");
  if (field.size() < 4) return false;
  if (const size_t colon = field.size() - 3; colon <= 2 && field[colon] == ':') {
    SetServerTime(entry, GuessFtpYear(month, day, now), ParseDatePart(field.substr(0, colon)),
                  ParseDatePart(field.substr(colon + 1)));
  } else {
    entry.timeKind = FtpTimeKind::kServerDay;
    entry.time = FtpDateToSeconds(ParseDatePart(field), month, day);
  }
  return true;
}

std::string_view UnixName(std::string_view line, std::string_view name) {
  if (line[0] == 'l') name = name.substr(0, name.find(" -> "));
  const bool padded = (line[1] == ' ' || line[1] == '[') && name.size() > 3 && name.starts_with("   ");
  return name.substr(padded ? 3 : 0);
}

// -rw-r--r--   1 ann  staff   640 Jan 29 03:26 notes.txt
Entry ParseUnixLine(std::string_view line, int64_t now) {
  const char type = line.front();
  FtpListEntry entry{.tryChangeDirectory = type == 'd' || type == 'l', .tryRetrieve = type == '-' || type == 'l'};
  Cursor cursor(line);
  SkipToUnixSize(cursor);
  const int month = ReadUnixSize(cursor, entry);
  if (!ReadUnixTime(cursor, month, now, entry) || !cursor.Pass(' ')) return std::nullopt;
  entry.name = UnixName(line, cursor.Rest());
  return entry;
}

bool ReadVmsTime(Cursor& cursor, FtpListEntry& entry) {
  const int day = ParseDatePart(cursor.Field('-'));
  const std::optional<int> month = ParseMonthName(cursor.Field('-'));
  const int year = ParseDatePart(cursor.Field());
  const int hour = ParseDatePart(cursor.Field(':'));
  const int minute = ParseDatePart(cursor.UpTo(": "));
  if (!month || !cursor.Ok()) return false;
  SetServerTime(entry, FtpDateToSeconds(year, *month, day), hour, minute);
  return true;
}

// LOG.TXT;3   2 30-DEC-1998 17:44 [ANN] (RWED,RWED,RE,)
Entry ParseVmsLine(std::string_view line) {
  constexpr std::string_view kFolderType = ".DIR";
  Cursor cursor(line);
  FtpListEntry entry{.name = cursor.UpTo(";")};
  entry.tryChangeDirectory = entry.name.size() > kFolderType.size() && entry.name.ends_with(kFolderType);
  entry.tryRetrieve = !entry.tryChangeDirectory;
  if (entry.tryChangeDirectory) entry.name.remove_suffix(kFolderType.size());
  cursor.Field();  // the version
  cursor.Field();  // the size, in blocks of unknown length
  return ReadVmsTime(cursor, entry) ? Entry(entry) : std::nullopt;
}

int FullYear(int year) { return year + (year < 50 ? 2000 : year < 1000 ? 1900 : 0); }

void ReadDosTime(Cursor& cursor, FtpListEntry& entry) {
  const int month = ParseDatePart(cursor.Field('-')) - 1;
  const int day = ParseDatePart(cursor.Field('-'));
  const int year = FullYear(ParseDatePart(cursor.Field()));
  int hour = ParseDatePart(cursor.Field(':'));
  const int minute = ParseDatePart(cursor.UpTo("AP"));
  if (hour == 12) hour = 0;
  cursor.Pass('A');
  if (cursor.Pass('P')) hour += 12;
  cursor.Pass('M');
  cursor.Skip(' ');
  SetServerTime(entry, FtpDateToSeconds(year, month, day), hour, minute);
}

// 04-27-00  09:09PM       <DIR>          work
Entry ParseDosLine(std::string_view line) {
  Cursor cursor(line);
  FtpListEntry entry;
  ReadDosTime(cursor, entry);
  const std::string_view sizeOrMark = cursor.Field();
  entry.tryChangeDirectory = sizeOrMark.starts_with('<');
  entry.tryRetrieve = !entry.tryChangeDirectory;
  if (entry.tryRetrieve) entry.size = ParseDecimal(sizeOrMark);
  entry.name = cursor.Rest();
  return cursor.Ok() ? Entry(entry) : std::nullopt;
}

}  // namespace

std::optional<FtpListEntry> ParseFtpListLine(std::string_view line, int64_t now) {
  if (line.size() < 2) return std::nullopt;
  if (line.front() == '+') return ParseFactLine(line);
  if (std::string_view("bcdlps-").find(line.front()) != kNowhere) return ParseUnixLine(line, now);
  if (line.find(';') != kNowhere) return ParseVmsLine(line);
  if (IsDigit(line.front())) return ParseDosLine(line);
  return std::nullopt;
}
