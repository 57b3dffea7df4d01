#include "stores/ftp/remote_path.h"

#include <algorithm>

#include "framework/text.h"

namespace {

constexpr size_t kNowhere = std::string_view::npos;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsNumber(std::string_view text) { return !text.empty() && IsAllDigits(text); }

}  // namespace

std::optional<RemotePath> SplitRemotePath(std::string_view path) {
  size_t cut = path.rfind('/');
  if (cut == kNowhere) cut = path.rfind('\\');
  if (cut == kNowhere) return std::nullopt;
  return RemotePath{std::string(path.substr(0, cut + 1)), std::string(path.substr(cut + 1))};
}

bool IsRemoteName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && std::none_of(name.begin(), name.end(), IsSeparator) &&
         !HasControlCharacter(name);
}

std::string AsRemoteFolder(std::string_view folder) {
  return std::string(folder) + (!folder.empty() && IsSeparator(folder.back()) ? "" : "/");
}

bool IsWithinRemoteFolder(std::string_view folder, std::string_view ancestor) {
  const auto plain = [](std::string_view path) { return ReplaceAll(AsRemoteFolder(path), '\\', '/'); };
  return StartsWithNoCase(plain(folder), plain(ancestor));
}

std::string PrepareFolderPath(std::string_view folder) {
  if (std::count(folder.begin(), folder.end(), '/') >= 2 && IsSeparator(folder.back())) folder.remove_suffix(1);
  return "CWD " + std::string(folder);
}

int PathDepth(std::string_view command) {
  return static_cast<int>(std::count_if(command.begin(), command.end(), IsSeparator));
}

bool IsMachineFolder(std::string_view folder) {
  const size_t slash = folder.find('/');
  const std::vector<std::string> numbers = Split(folder.substr(0, slash), '.');
  return slash != kNowhere && numbers.size() == 2 && IsNumber(numbers[0]) && IsNumber(numbers[1]);
}
