#pragma once

#include <functional>
#include <string>
#include <vector>

// What became of a package. Unless it was installed, the folder holds what it held before: the files of the package
// that had been moved in are gone again and the former ones are back, but for those in `stranded`.
struct InstallOutcome {
  enum class Failure {
    kNone,
    kUnreadable,   // the package cannot be read, or holds no files
    kDamaged,      // it is cut short, or a file in it does not unpack whole
    kCannotWrite,  // `entry` could not be put in place
  };

  // A file that could not be put back as it was.
  struct Stranded {
    std::string name;
    std::string formerPath;  // where the former file lies; empty when there was none and the new one stayed
  };

  Failure failure = Failure::kNone;
  std::string entry;
  std::vector<Stranded> stranded;

  bool Installed() const { return failure == Failure::kNone; }
};

// Moves a file as MoveFileEx does, waiting a moment for a reader that holds either name.
bool MoveFileWaiting(const std::string& from, const std::string& to, bool replace);
using FileMover = std::function<bool(const std::string& from, const std::string& to, bool replace)>;

// Puts every file of the package into the folder, or none. All are unpacked whole beside their targets before the first
// former file is touched; then each former file is moved aside and the new one takes its name. When a move fails, the
// ones already made are undone, so that the folder never holds some files of one build and some of another. Every move
// goes through `move`, so that a test can make any of them fail.
InstallOutcome InstallPackage(const std::string& path, const std::string& folder,
                              const FileMover& move = MoveFileWaiting);

// The same, telling the operator what failed. True when every file of the package is in place.
bool UnpackUpdatePackage(const std::string& path, const std::string& folder);
