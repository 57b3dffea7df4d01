/*
 * Starts the updater from the module's folder, with that folder as its argument, through a helper
 * that launches any command line hidden.
 */
#include "update/updater.h"

#include "framework/handle.h"
#include "framework/path.h"
#include "media/util/module_files.h"
#include "resources/names.h"

void StartUpdater() {
  if (const auto folder = GetModuleFolder(false))
    RunProgram('"' + JoinPath(*folder, fixed_path::kUpdater) + "\" " + *folder);
}

// Taken by value because CreateProcess needs a command line it can write to.
bool RunProgram(std::string commandLine) {
  STARTUPINFO startup{.cb = sizeof startup, .dwFlags = STARTF_USESHOWWINDOW, .wShowWindow = SW_HIDE};
  PROCESS_INFORMATION started{};
  const bool ok = CreateProcess(nullptr, commandLine.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr,
                                nullptr, &startup, &started);
  // Closing these handles does not end the program.
  const UniqueHandle process(started.hProcess), thread(started.hThread);
  return ok;
}
