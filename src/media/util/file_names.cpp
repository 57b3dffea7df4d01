/*
 * Judges files by their names and extensions, and builds the names and sizes that lists show.
 * Nothing here keeps state, and the narrower tests build on the wider ones. Both kinds of new
 * folder name go through one private numbering scheme, which reads the numbers out of the existing
 * names and then spells the lowest free one.
 */
#include "media/util/file_names.h"

#include <algorithm>
#include <set>

#include "framework/path.h"
#include "framework/text.h"

namespace {

constexpr size_t kMessageNumberDigits = 8;
constexpr size_t kOrrelanNumberDigits = 4;

// The base alone is number 0; any other number follows it between `open` and `close`.
struct Numbering {
  std::string base;
  std::string open;
  std::string close;

  std::string NameOf(int64_t number) const { return number == 0 ? base : base + open + std::to_string(number) + close; }

  // Reads the number back out of a name, whatever the case of its base. For the base "New Folder",
  // "new folder (12)" loses its first 12 characters and the closing bracket, which leaves 12; "New
  // Folder (x)" has no number.
  std::optional<int64_t> NumberOf(std::string_view name) const {
    if (EqualsNoCase(name, base)) return 0;
    if (!StartsWithNoCase(name, base + open)) return std::nullopt;
    name.remove_prefix(base.size() + open.size());
    if (!name.ends_with(close)) return std::nullopt;
    name.remove_suffix(close.size());
    return IsAllDigits(name) ? ParseInteger(name) : std::nullopt;
  }
};

std::string FirstFreeName(const Numbering& numbering, std::span<const std::string> names) {
  std::set<int64_t> taken;
  for (const std::string& name : names) {
    if (const auto number = numbering.NumberOf(name)) taken.insert(*number);
  }
  // Counting starts at 0, the bare base, and stops at the first gap: with 0, 1 and 3 taken the
  // answer is number 2.
  int64_t number = 0;
  while (taken.contains(number)) ++number;
  return numbering.NameOf(number);
}

}  // namespace

ExtensionKind GetFileKindByExtension(std::string_view path) {
  if (IsTamsoMessageFile(path)) return ExtensionKind::kMessage;
  for (const char* extension : {".JPG", ".BMP", ".TGA", ".TIF", ".TIFF"}) {
    if (HasExtension(path, extension)) return ExtensionKind::kImage;
  }
  return ExtensionKind::kOther;
}

bool IsTamsoMessageFile(std::string_view path) { return HasExtension(path, ".TMS"); }

bool IsAccessDatabaseFile(std::string_view path) { return HasExtension(path, ".mdb"); }

bool IsMessageNumberFile(std::string_view path) {
  const std::string title = GetFileTitle(path);
  return IsTamsoMessageFile(path) && title.size() == kMessageNumberDigits && IsAllDigits(title);
}

bool IsOrrelanMessageName(std::string_view path) {
  const std::string name = GetFileNameExt(path);
  // The length is tested first, so front() is not reached with an empty name.
  return name.size() == 1 + kOrrelanNumberDigits && name.front() == '.' && IsAllDigits(name.substr(1));
}

std::optional<std::string> NormalizeOrrelanMessageName(std::string_view path, bool fiveCharactersOnly) {
  const std::string name = GetFileNameExt(path);
  if (IsOrrelanMessageName(path)) return name;
  if (fiveCharactersOnly || name.size() > kOrrelanNumberDigits || !IsAllDigits(name)) return std::nullopt;
  // Short numbers are padded with zeros: 42 becomes .0042.
  return Format(".%04d", LeadingInteger(name));
}

bool IsPrintableText(ByteSpan field) {
  // The first byte outside the range from space to tilde has to be the zero. A field without a
  // zero fails, and one that begins with a zero passes as empty text.
  const auto end = std::ranges::find_if(field, [](uint8_t c) { return c < ' ' || c > '~'; });
  return end != field.end() && *end == 0;
}

bool IsSameFolder(std::string_view a, std::string_view b) { return EqualsNoCase(GetFolderPart(a), GetFolderPart(b)); }

std::string ReplaceFileName(std::string_view namePath, std::string_view folderPath) {
  // No separator is added here, so the folder part has to bring its own.
  return GetFolderPart(folderPath) + GetFileNameExt(namePath);
}

std::string FolderBeside(std::string_view file, std::string_view name) {
  return JoinPath(GetFolderPart(WithoutTrailingSeparators(GetFolderPart(file))), name);
}

std::string NewFolderName(std::span<const std::string> folders) {
  return FirstFreeName({"New Folder", " (", ")"}, folders);
}

std::string NewOrrelanFolderName(const std::string& base, std::span<const std::string> folders) {
  // With `open` and `close` empty, the number follows the base directly.
  return FirstFreeName({base}, folders);
}

std::string FormatKilobytes(uint64_t bytes) {
  // Testing the remainder rounds up without the overflow that adding 1023 first could cause: 1025
  // bytes give 2, and 0 gives 0.
  std::string text = std::to_string(bytes / 1024 + (bytes % 1024 != 0));
  // Working from the right keeps the remaining positions valid: for 1234567 commas go in at 4 and
  // then at 1.
  for (size_t group = text.size(); group > 3;) text.insert(group -= 3, 1, ',');
  return text + " KB";
}
