// Build numbers, and the update page's reply that carries the latest one.
#pragma once

#include <optional>
#include <string_view>

// Decimal digits, with nothing but white space around them.
std::optional<int> GetOwnBuildNumber(std::string_view text);

// Nothing for a text that is not the update page's reply.
std::optional<int> ParseUpdateReply(std::string_view reply);
