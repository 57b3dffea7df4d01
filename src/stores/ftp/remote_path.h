// Path arithmetic for a server's side.
#pragma once

#include <optional>
#include <string>

struct RemotePath {
  std::string folder;  // ends in its separator
  std::string name;
};

// Cuts at the last "/", or else at the last "\". Nothing without either.
std::optional<RemotePath> SplitRemotePath(std::string_view path);
// Whether a name from outside stands for an entry of the folder that it is appended to, and for nothing else.
bool IsRemoteName(std::string_view name);
// Appends "/" unless the folder ends in a separator.
std::string AsRemoteFolder(std::string_view folder);
// Whether the first folder is the second or lies below it. Case is ignored, as some servers do.
bool IsWithinRemoteFolder(std::string_view folder, std::string_view ancestor);

// The CWD command. A drive such as D/ keeps its separator; a longer path loses its last.
std::string PrepareFolderPath(std::string_view folder);
int PathDepth(std::string_view command);

// A graphics machine's login folder begins in the form 1.2/.
bool IsMachineFolder(std::string_view folder);
