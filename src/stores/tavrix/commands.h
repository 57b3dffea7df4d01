// What we say to a still server. Where a result is optional, there is none for a text with a control character, which
// could end the line and begin another command.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "stores/tavrix/query.h"

// What the operator can set in a still's record.
struct RecordTexts {
  std::string id;
  std::string description;
  std::array<std::string, 8> fields;
};

struct Listing {
  std::string command;
  std::string kindWord;  // for the record queries that follow
};

// Nothing, too, for a list kind or a start that does not exist.
std::optional<Listing> ListingFor(const CTavrixQuery& query);

std::string RecordCommand(int32_t id, const std::string& kindWord);
std::string ThumbnailCommand(int32_t id);
std::optional<std::string> ImageCommand(const std::string& name);
std::string ResolutionCommand(bool ofThumbnails);

inline constexpr char kUploadCommand[] = "UpdateDB RGBA\r\n";
std::optional<std::string> UploadHeader(const RecordTexts& texts);
