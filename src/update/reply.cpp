/*
 * Takes the build number from a reply of exactly 43 characters: the 39 of the marker and a field
 * of four.
 */
#include "update/reply.h"

#include "framework/text.h"

namespace {

constexpr std::string_view kMarker = "Brindlecove update page, latest build: ";
constexpr size_t kBuildFieldSize = 4;
static_assert(kMarker.size() == 39);

}  // namespace

std::optional<int> GetOwnBuildNumber(std::string_view text) {
  const std::string digits = Trim(text);
  // A sign is no digit, so "-12" gives nothing, while "  57" gives 57.
  if (digits.empty() || !IsAllDigits(digits)) return std::nullopt;
  return LeadingInteger(digits);
}

std::optional<int> ParseUpdateReply(std::string_view reply) {
  if (reply.size() != kMarker.size() + kBuildFieldSize || !reply.starts_with(kMarker)) return std::nullopt;
  return GetOwnBuildNumber(reply.substr(kMarker.size()));
}
