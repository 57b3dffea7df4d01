// Texts in the system's ANSI code page.
#pragma once

#include <string>
#include <string_view>

std::wstring ToWide(std::string_view text);
std::string ToAnsi(std::wstring_view text);

// Orders texts as the run-time library does when it ignores case: below, at or above zero.
int CompareNoCase(const std::string& a, const std::string& b);

// Two file names are the same name when they fold to the same text.
std::string FoldCase(std::string text);

// Empty when the string table has no such entry.
std::string LoadResourceString(unsigned id);
