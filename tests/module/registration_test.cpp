// The module as a file, and as the system's own tools see it.
#include <gmock/gmock.h>

#include "framework/registry.h"
#include "framework/text.h"
#include "resources/names.h"
#include "standins/host/host.h"
#include "tests/support/scratch.h"

using namespace testing;

namespace {

constexpr char kBrowserKey[] = R"(CLSID\{9C85DA6B-3FC7-4576-9715-0F075DAD75DA})";

// Gives the exit code, or the system's error if the process can't be started; 0 therefore means
// that it started and succeeded. The command line is taken by value because CreateProcess wants a
// buffer it may write to.
DWORD RunToEnd(std::string commandLine) {
  STARTUPINFO startup{sizeof startup};
  PROCESS_INFORMATION started{};
  if (!CreateProcess(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
    return GetLastError();
  const UniqueHandle process(started.hProcess), thread(started.hThread);
  DWORD code = STILL_ACTIVE;
  WaitForSingleObject(process.get(), INFINITE);
  GetExitCodeProcess(process.get(), &code);
  return code;
}

// A snapshot of key names, one level deep, under the root and the three places where COM
// registration adds keys. The empty parent stands for the root itself.
std::vector<std::string> ClassKeys() {
  std::vector<std::string> names;
  for (const char* parent : {"", "CLSID", "TypeLib", "Interface"}) {
    Unique<HKEY, RegCloseKey> key;
    RegOpenKey(HKEY_CLASSES_ROOT, parent, Out(key));
    // A key name has at most 255 characters, which leaves one for the terminating zero.
    char name[256];
    for (DWORD index = 0; RegEnumKey(key.get(), index, name, sizeof name) == ERROR_SUCCESS; ++index)
      names.push_back(name);
  }
  return names;
}

// An empty name reads the key's default value. "missing" equals none of the expected texts, so an
// absent entry fails with a readable message.
std::string ClassValue(const std::string& key, const std::string& name = {}) {
  return ReadRegistryText(HKEY_CLASSES_ROOT, key, name).value_or("missing");
}

TEST(Registration, Regsvr32RegistersAndRemovesEverything) {
  const std::string module = standin::ModulePath(), browser = kBrowserKey;
  // Removing first gives a baseline without traces of an earlier registration. The /s matters: a
  // result box would keep RunToEnd waiting for ever.
  ASSERT_EQ(RunToEnd("regsvr32 /s /u " + module), 0u);
  const std::vector<std::string> before = ClassKeys();

  ASSERT_EQ(RunToEnd("regsvr32 /s " + module), 0u);
  EXPECT_EQ(ClassValue(kPluginProgId + std::string("\\CLSID")), "{0634C2CE-CFF2-42C2-87DF-FD768F6D5182}");
  EXPECT_EQ(ClassValue(kEditorProgId), "Morvek Tamso Quorvane Editor");
  EXPECT_EQ(ClassValue(kBrowserPageProgId), "Quorvane Property Page");
  EXPECT_EQ(ClassValue(browser + "\\InprocServer32"), module);
  EXPECT_EQ(ClassValue(browser + "\\InprocServer32", "ThreadingModel"), "Apartment");
  // The registry holds this as decimal text, so 0x30191 has to appear as "197009".
  EXPECT_EQ(ClassValue(browser + "\\MiscStatus\\1"), std::to_string(0x30191));
  EXPECT_EQ(ClassValue(browser + "\\ToolboxBitmap32"), module + ", 2");
  // The library's ID is read from the browser's own key, so the link between the two is checked
  // along with the name.
  EXPECT_EQ(ClassValue("TypeLib\\" + ClassValue(browser + "\\TypeLib") + "\\1.0"), "Quorvane ActiveX Control module");

  ASSERT_EQ(RunToEnd("regsvr32 /s /u " + module), 0u);
  EXPECT_EQ(ClassKeys(), before);
  // Puts the registration back for the tests that create the controls by program ID.
  standin::RegisterModule(module);
}

TEST(Registration, IsOneFileThatNeedsOnlyTheSystem) {
  const std::string dump = ScratchFolder().Run("x86_64-w64-mingw32-objdump -p " + LinuxPath(standin::ModulePath()));
  for (const std::string& line : Split(dump, '\n')) {
    if (!line.starts_with("\tDLL Name: ")) continue;
    // The space before LIB limits the match to names that begin with it. ZLIB may stand anywhere,
    // and upper case makes the spelling irrelevant.
    EXPECT_THAT(ToUpper(line), Not(AnyOf(HasSubstr(" LIB"), HasSubstr("ZLIB"))));
  }
  // The bracket before and the line end after the name make it match a whole export entry, not
  // part of a longer name.
  for (const char* name : {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer"})
    EXPECT_THAT(dump, HasSubstr(Format("] %s\n", name)));

  Bytes version(GetFileVersionInfoSize(standin::ModulePath().c_str(), nullptr));
  GetFileVersionInfo(standin::ModulePath().c_str(), 0, static_cast<DWORD>(version.size()), version.data());
  void* build = nullptr;
  UINT length = 0;
  // The result points into the version buffer, which must stay alive while it is read.
  ASSERT_TRUE(VerQueryValue(version.data(), R"(\StringFileInfo\040904b0\PrivateBuild)", &build, &length));
  EXPECT_TRUE(ParseInteger(static_cast<const char*>(build)));
}

}  // namespace
