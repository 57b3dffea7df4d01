/*
 * Gives a test a folder of its own on disk and runs Linux shell commands in it. Run writes the
 * command into a script in a second scratch folder, which also collects the output, the errors and
 * the exit status, and then polls for the status file. A file that cannot be read or written and a
 * command that fails are reported as failed expectations, so the test goes on and may show more
 * than one.
 */
#include "tests/support/scratch.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "framework/text.h"

namespace fs = std::filesystem;

namespace {

// The process id keeps apart test programs that run side by side. The counter keeps apart the
// folders of one program, and is atomic so that threads may make them at once.
fs::path NewFolderName() {
  static std::atomic<int> count;
#ifdef _WIN32
  return Format(R"(C:\Scratch\t%lx-%d)", GetCurrentProcessId(), ++count);
#else
  return fs::temp_directory_path() / Format("brindlecove-%d-%d", getpid(), ++count);
#endif
}

// Wine starts a Linux program but cannot wait for it, so the script leaves its status in a file.
bool StartScript(const std::string& path) {
#ifdef _WIN32
  std::string commandLine = "sh \"" + LinuxPath(path) + '"';
  STARTUPINFO startup{sizeof startup};
  PROCESS_INFORMATION process{};
  return CreateProcess(R"(\\?\unix\bin\sh)", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &process);
#else
  return std::system(("sh '" + path + "'").c_str()) == 0;
#endif
}

}  // namespace

ScratchFolder::ScratchFolder() : m_path(NewFolderName().string()) { fs::create_directories(m_path); }

// With an error code, a file that cannot be deleted does not throw out of the destructor.
ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  fs::remove_all(m_path, ignored);
}

std::string ScratchFolder::operator/(const std::string& name) const {
  return (fs::path(m_path) / name).make_preferred().string();
}

std::string ScratchFolder::Write(const std::string& name, ByteSpan contents) const {
  const std::string path = *this / name;
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream file(path, std::ios::binary);
  // Flushed before the stream is tested, or an error in writing out the buffer would go unnoticed.
  EXPECT_TRUE(file << AsText(contents) << std::flush) << "cannot write " << path;
  return path;
}

std::map<std::string, Bytes> ScratchFolder::Files() const {
  std::map<std::string, Bytes> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_path)) {
    if (entry.is_regular_file()) files[entry.path().string()] = ReadBytes(entry.path().string());
  }
  return files;
}

// The script and its output stay out of this folder, so a command finds and leaves only the test's
// files here. The status is written as "draft" and then renamed, so the loop below cannot read it
// half written.
std::string ScratchFolder::Run(const std::string& command) const {
  const ScratchFolder own;
  // The emulator's library path is of no use to the machine's own programs.
  const std::string script = Format(
      "unset LD_LIBRARY_PATH\ncd '%s'\n(cd '%s' && %s\n) >out 2>errors </dev/null\necho $? >draft\nmv draft status\n",
      LinuxPath(own.Path()).c_str(), LinuxPath(m_path).c_str(), command.c_str());
  if (!StartScript(own.Write("script", script))) throw std::runtime_error("cannot start " + command);
  while (!fs::exists(own / "status")) std::this_thread::sleep_for(std::chrono::milliseconds(2));

  EXPECT_EQ(AsText(ReadBytes(own / "status")), "0\n") << command << '\n' << AsText(ReadBytes(own / "errors"));
  return std::string(AsText(ReadBytes(own / "out")));
}

// Opened at its end, so that tellg gives the size of the buffer. A file that does not open gives
// no bytes.
Bytes ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  EXPECT_TRUE(file) << "cannot read " << path;
  Bytes bytes(file ? static_cast<size_t>(file.tellg()) : 0);
  file.seekg(0).read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

Bytes Hex(std::string_view digits) {
  std::string packed(digits);
  std::erase(packed, ' ');
  Bytes bytes;
  // The spaces are gone by now, so "FF 2C 01" is read as the pairs FF, 2C and 01.
  for (size_t i = 0; i < packed.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(packed.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::string LinuxPath(const std::string& path) {
#ifdef _WIN32
  // Cuts off the drive letter and its colon: C:\Scratch\a becomes the variable's value followed by
  // /Scratch/a.
  return std::getenv("BRINDLECOVE_DRIVE_C") + ReplaceAll(path.substr(2), '\\', '/');
#else
  return path;
#endif
}
