// Copying, moving, renaming and deleting through the shell, which asks its own questions and reports its own errors.
// All paths are full paths. Each function dispatches messages, and answers true only when every file was dealt with.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

enum class FileTransfer { kMove, kCopy };

// Each source goes to the target at the same place in the list, which names the new file and not its folder.
bool ShellTransfer(HWND owner, FileTransfer transfer, const std::vector<std::string>& sources,
                   const std::vector<std::string>& targets, FILEOP_FLAGS flags = 0);
bool ShellRename(HWND owner, const std::string& oldPath, const std::string& newPath, FILEOP_FLAGS flags = 0);
bool ShellDelete(HWND owner, const std::vector<std::string>& paths, FILEOP_FLAGS flags = 0);
