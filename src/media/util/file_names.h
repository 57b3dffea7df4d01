// What a name tells about a file, and the names and sizes that the lists show.
#pragma once

#include <string>

#include "framework/bytes.h"

enum class ExtensionKind { kOther, kMessage, kImage };

// Images are .JPG, .BMP, .TGA, .TIF and .TIFF only.
ExtensionKind GetFileKindByExtension(std::string_view path);

bool IsTamsoMessageFile(std::string_view path);
bool IsAccessDatabaseFile(std::string_view path);
// Such as 00001234.tms.
bool IsMessageNumberFile(std::string_view path);
// Such as .0042.
bool IsOrrelanMessageName(std::string_view path);
// The path's name in the form .0042. Unless `fiveCharactersOnly` is set, up to four bare digits will do too.
std::optional<std::string> NormalizeOrrelanMessageName(std::string_view path, bool fiveCharactersOnly);

// Whether a fixed field holds printable ASCII up to a zero byte.
bool IsPrintableText(ByteSpan field);

bool IsSameFolder(std::string_view a, std::string_view b);
// The name of the first path in the folder of the second.
std::string ReplaceFileName(std::string_view namePath, std::string_view folderPath);

// The folder of that name beside the file's own: D:\Show\MACHINE for D:\Show\Msgs\.0001, D:\MACHINE for D:\.0001.
std::string FolderBeside(std::string_view file, std::string_view name);

// The first of "New Folder", "New Folder (1)", ... whose number none of the folders has.
std::string NewFolderName(std::span<const std::string> folders);
// The same on a graphics machine: NEWS, NEWS1, ...
std::string NewOrrelanFolderName(const std::string& base, std::span<const std::string> folders);

// Rounded up and grouped: "1,234,567 KB".
std::string FormatKilobytes(uint64_t bytes);
