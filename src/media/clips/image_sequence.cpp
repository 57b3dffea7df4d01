/*
 * Works out a run of numbered files from the paths of its first and last. FindSequenceNumber finds
 * the digits in the first title, SequenceBetween reads the same place in the last, and PathOf puts
 * any number back between the texts around it.
 */
#include "media/clips/image_sequence.h"

#include <algorithm>

#include "framework/path.h"
#include "framework/text.h"

namespace {

constexpr size_t kFewestDigits = 2;
constexpr size_t kMostDigits = 5;
constexpr char kDigits[] = "0123456789";

std::optional<int> NumberIn(std::string_view path, DigitField field) {
  const std::string title = GetFileTitle(path);
  // A title too short for the field is refused first, as substr would throw or give fewer digits.
  if (title.size() < field.start + field.length) return std::nullopt;
  const std::string digits = title.substr(field.start, field.length);
  return IsAllDigits(digits) ? std::optional(LeadingInteger(digits)) : std::nullopt;
}

}  // namespace

std::string ImageSequence::PathOf(int number) const {
  // With 4 digits, number 7 is written 0007.
  return beforeNumber + Format("%0*d", digits, number) + afterNumber;
}

std::optional<DigitField> FindSequenceNumber(std::string_view path) {
  const std::string title = GetFileTitle(path);
  const std::string_view upToNumber = std::string_view(title).substr(0, title.find_last_of(kDigits) + 1);
  // The last group of digits counts, whatever follows it: "take07b" gives "07" at 4. Of a longer
  // group only the last five are used, so "shot_000123" gives "00123" and its first zero stays in
  // the text before.
  const size_t length = std::min(upToNumber.size() - TrimRight(upToNumber, kDigits).size(), kMostDigits);
  if (length < kFewestDigits) return std::nullopt;
  return DigitField{upToNumber.size() - length, length};
}

std::optional<ImageSequence> SequenceBetween(std::string_view firstPath, std::string_view lastPath) {
  const std::optional<DigitField> field = FindSequenceNumber(firstPath);
  const std::optional<int> last = field ? NumberIn(lastPath, *field) : std::nullopt;
  if (!last) return std::nullopt;
  // The field counts from the start of the title, so the length of the last path's own folder is
  // added.
  const size_t start = GetFolderPart(lastPath).size() + field->start;
  return ImageSequence{.beforeNumber = std::string(lastPath.substr(0, start)),
                       .digits = static_cast<int>(field->length),
                       .afterNumber = std::string(lastPath.substr(start + field->length)),
                       .numbers = {*NumberIn(firstPath, *field), *last}};
}
