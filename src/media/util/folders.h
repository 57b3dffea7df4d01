#pragma once

#include <optional>
#include <string>

struct FileStatus;

// Creates every folder of the path that ends at a backslash; what follows the last one is taken for a file's name.
bool CreatePathFolders(const std::string& path);

// Every component as the file system spells it; nothing when one does not exist.
std::optional<std::string> LongPathFromShort(const std::string& path);

// Whether a folder is a link to one of the folders on its own path: a walk that entered it would never end.
bool IsLinkToFolderAbove(const std::string& folder, const FileStatus& status);

// The folders in which the search found messages, kept as one text. For the user-interface thread only.
void AddToPathList(std::string_view folder);
void ClearPathList();
// True for any part of a found path, and so for the folders above it.
bool IsInPathList(std::string_view text);
