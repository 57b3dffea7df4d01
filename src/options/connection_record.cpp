#include "options/connection_record.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "framework/text.h"

namespace {

constexpr std::string_view kKey = SCRAMBLE_KEY;

constexpr char kSeparator = '^';

// The escaped form has "|" between its fields and %XX for awkward characters. It holds no "^" at all, so no plain
// record can be mistaken for it, and a version that does not know it skips the record instead of misreading it.
constexpr char kEscapedSeparator = '|';

template <class Record>
auto FieldsOf(Record& r) {
  return std::array{&r.name, &r.address, &r.type, &r.user, &r.password, &r.folderOption, &r.defaultFolder};
}

bool IsPrintable(char c) { return c >= ' ' && c <= '~'; }

std::string EscapeField(const std::string& field) {
  std::string escaped;
  for (const char c : field) {
    if (IsPrintable(c) && c != kSeparator && c != kEscapedSeparator && c != '%')
      escaped += c;
    else
      escaped += Format("%%%02X", static_cast<unsigned char>(c));
  }
  return escaped;
}

std::optional<std::string> UnescapeField(std::string_view field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    auto code = static_cast<unsigned char>(field[i]);
    if (code == '%') {
      const std::string_view digits = field.substr(i + 1, 2);
      if (std::from_chars(digits.data(), digits.data() + digits.size(), code, 16).ptr - digits.data() != 2)
        return std::nullopt;
      i += 2;
    }
    text += static_cast<char>(code);
  }
  return text;
}

template <class Transform>
std::string Join(const FtpConnectionRecord& record, char separator, Transform transform) {
  std::string text;
  for (const std::string* field : FieldsOf(record)) text += transform(*field) + separator;
  text.pop_back();
  return text;
}

std::optional<FtpConnectionRecord> ParseEscaped(std::string_view text) {
  FtpConnectionRecord record;
  const std::vector<std::string> pieces = Split(text, kEscapedSeparator);
  const auto fields = FieldsOf(record);
  if (pieces.size() != fields.size()) return std::nullopt;
  for (size_t i = 0; i < fields.size(); ++i) {
    std::optional<std::string> field = UnescapeField(pieces[i]);
    if (!field) return std::nullopt;
    *fields[i] = std::move(*field);
  }
  return record;
}

// The last field of either length takes all the rest, separators included.
std::optional<FtpConnectionRecord> ParsePlain(std::string_view text) {
  const auto separators = std::ranges::count(text, kSeparator);
  if (separators < 4) return std::nullopt;
  FtpConnectionRecord record;
  const auto fields = FieldsOf(record);
  const size_t last = separators >= 6 ? 6 : 4;
  for (size_t i = 0; i < last; ++i) {
    *fields[i] = text.substr(0, text.find(kSeparator));
    text.remove_prefix(fields[i]->size() + 1);
  }
  *fields[last] = text;
  return record;
}

}  // namespace

std::string FormatConnectionRecord(const FtpConnectionRecord& record) {
  // A scrambled password may hold bytes that would not survive the host's conversion to Unicode and back.
  const std::string plain = Join(record, kSeparator, std::identity());
  const bool plainWillDo =
      std::ranges::all_of(record.password, IsPrintable) && !HasControlCharacter(plain) && ParsePlain(plain) == record;
  return plainWillDo ? plain : Join(record, kEscapedSeparator, EscapeField);
}

std::optional<FtpConnectionRecord> ParseConnectionRecord(std::string_view text) {
  return text.find(kSeparator) == std::string_view::npos ? ParseEscaped(text) : ParsePlain(text);
}

void ScramblePassword(std::string& password) {
  // A letter's low five bits are its place in the alphabet, and never zero.
  for (size_t i = 0; i < password.size(); ++i)
    password[i] = static_cast<char>(password[i] ^ (kKey[i % kKey.size()] & 0x1F));
}
