// One line of a folder listing, in the fact-list, UNIX, VMS or MS-DOS layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class FtpTimeKind {
  kNone,
  kAbsolute,
  kServerMinute,  // by the server's own clock, whose zone is unknown
  kServerDay,
};

// The texts point into the line.
struct FtpListEntry {
  std::string_view name;
  std::string_view id;
  bool tryChangeDirectory = false;
  bool tryRetrieve = false;
  std::optional<uint64_t> size;
  FtpTimeKind timeKind = FtpTimeKind::kNone;
  int64_t time = 0;
};

// The line comes without its line end. Times are seconds since 1970; `now` places the dates that have no year.
std::optional<FtpListEntry> ParseFtpListLine(std::string_view line, int64_t now);
