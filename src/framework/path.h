// Path arithmetic on texts alone. Both "\" and "/" separate, and a drive's colon ends the folder part.
#pragma once

#include <string>
#include <string_view>

// For C:\Show\news.old.tms these give C:\Show\, news.old.tms, news.old and .tms.
std::string GetFolderPart(std::string_view path);
std::string GetFileNameExt(std::string_view path);
std::string GetFileTitle(std::string_view path);
std::string GetExtension(std::string_view path);

// The extension is given with its dot; case is ignored.
bool HasExtension(std::string_view path, std::string_view extension);

std::string WithoutTrailingSeparators(std::string_view path);
// Exactly one backslash ends up between the two.
std::string JoinPath(std::string_view folder, std::string_view name);

// Whether a name from outside can be joined to a local folder and still name a file inside that folder: no separator,
// colon, wildcard or control character, not dots and blanks only, and no device such as CON or LPT1.txt.
bool IsPlainFileName(std::string_view name);
