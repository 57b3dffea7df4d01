#include "framework/path.h"

#include <algorithm>

#include "framework/text.h"

namespace {

size_t NameStart(std::string_view path) {
  const size_t separator = path.find_last_of("\\/");
  if (separator != std::string_view::npos) return separator + 1;
  return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

size_t ExtensionStart(std::string_view path) {
  const size_t dot = path.rfind('.');
  return dot == std::string_view::npos || dot < NameStart(path) ? path.size() : dot;
}

bool IsDeviceName(std::string_view name) {
  const std::string stem = ToUpper(TrimRight(name.substr(0, name.find('.')), " "));
  if (stem.size() == 4 && IsDigit(stem[3])) return stem.starts_with("COM") || stem.starts_with("LPT");
  constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$", "CONIN$", "CONOUT$"};
  return std::ranges::count(kDevices, stem) > 0;
}

}  // namespace

std::string GetFolderPart(std::string_view path) { return std::string(path.substr(0, NameStart(path))); }

std::string GetFileNameExt(std::string_view path) { return std::string(path.substr(NameStart(path))); }

std::string GetFileTitle(std::string_view path) { return GetFileNameExt(path.substr(0, ExtensionStart(path))); }

std::string GetExtension(std::string_view path) { return std::string(path.substr(ExtensionStart(path))); }

bool HasExtension(std::string_view path, std::string_view extension) {
  return EqualsNoCase(path.substr(ExtensionStart(path)), extension);
}

std::string WithoutTrailingSeparators(std::string_view path) { return TrimRight(path, "\\/"); }

std::string JoinPath(std::string_view folder, std::string_view name) {
  return WithoutTrailingSeparators(folder).append("\\").append(name);
}

bool IsPlainFileName(std::string_view name) {
  return name.find_first_not_of(". ") != std::string_view::npos &&
         name.find_first_of("\\/:*?\"<>|") == std::string_view::npos && !HasControlCharacter(name) &&
         !IsDeviceName(name);
}
