// Stands in for the updater, and for any other program that the module starts: it writes its command line into a file
// named after itself, with ".txt" added.
#include "framework/file.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, char*, int) {
  char self[MAX_PATH];
  GetModuleFileName(nullptr, self, MAX_PATH);
  return ReplaceFileWith(std::string(self) + ".txt", AsBytes(GetCommandLine())) ? 0 : 1;
}
