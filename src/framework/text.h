// Texts are ANSI. "No case" here means the ASCII letters, as protocols and extensions need; for the operator's own
// texts see CompareNoCase in ansi.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#define PRINTF_LIKE [[gnu::format(gnu_printf, 1, 2)]]
#else
#define PRINTF_LIKE [[gnu::format(printf, 1, 2)]]
#endif

PRINTF_LIKE std::string Format(const char* format, ...);

inline constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

std::string TrimLeft(std::string_view text, std::string_view characters = kWhiteSpace);
std::string TrimRight(std::string_view text, std::string_view characters = kWhiteSpace);
std::string Trim(std::string_view text, std::string_view characters = kWhiteSpace);

std::string ToUpper(std::string_view text);
std::string ReplaceAll(std::string_view text, char from, char to);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// Keeps empty pieces: n separators give n + 1 of them.
std::vector<std::string> Split(std::string_view text, char separator);

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// True for an empty text too.
bool IsAllDigits(std::string_view text);
bool HasControlCharacter(std::string_view text);

// The whole text as a decimal number, with an optional minus sign.
std::optional<int64_t> ParseInteger(std::string_view text);
// What atoi makes of the text, except that a number out of range sticks at the limit.
int LeadingInteger(std::string_view text);
