// The icons and type names that the shell shows for files. Asking it costs more than reading a file, so answers are
// kept by extension for the life of the module. Any thread that has entered an apartment may ask.
#pragma once

#include <string>

struct ShellFileInfo {
  int icon = 0;  // in the system image list
  std::string typeName;
};

// By the name alone, which need not exist on this machine. All folders share the first answer.
ShellFileInfo GetShellFileIcon(const std::string& name, bool isFolder, bool openIcon = false);

// The same for a path on this machine, except that a file which carries its own icon is asked for it.
ShellFileInfo GetLocalFileIcon(const std::string& path, bool isFolder);
