// What the module's own tags hold.
#pragma once

#include <string>

#include "media/tags/tag_chain.h"

// The content flag of a top-level node of that host object type; 0 for a type that has none.
constexpr uint32_t ContentFlagOfType(long type) { return type >= 14 && type <= 24 ? 1u << (type - 14) : 0; }
inline constexpr uint32_t kClipContent = 1 << 0;
inline constexpr uint32_t kMixContent = 1 << 4;

Bytes BuildContentKindsPayload(uint32_t flags);

struct MessageInfo {
  // Whether the texts are the tag's. A tag of a version that we do not know, or too long to be read whole, is there but
  // tells nothing, and a message that could not be read may hold a tag all the same: neither may be written over.
  enum class Reading { kKnown, kUnknownVersion, kUnreadable };

  std::string keyWords;
  std::string description;
  int snapFrame = 0;
  bool snapEnabled = false;
  Reading reading = Reading::kKnown;

  bool operator==(const MessageInfo&) const = default;
};

Bytes BuildMessageInfoPayload(const MessageInfo& info);
// Nothing when the message has no such tag. A tag of an unknown version is there, but empty, and so is one that the
// chain could not be read as far as.
std::optional<MessageInfo> ReadMessageInfo(TagChain& chain);

// All that the message list shows of a message's tags; what is missing or damaged stays empty.
struct MessageSummary {
  uint32_t contentFlags = 0;
  MessageInfo info;
};

MessageSummary ReadMessageSummary(ByteSource& message);

// A thumbnails payload of form 1, whose picture lies elsewhere in the file.
struct PictureLink {
  static constexpr size_t kPayloadSize = 12;
  static constexpr size_t kOffsetPlace = 4;

  uint32_t offset;
  uint32_t size;
};

std::optional<PictureLink> ParsePictureLink(ByteSpan payload);

struct MessageThumbnails {
  // The numbers are the results of the thumbnail generator.
  enum class Status { kOk = 0, kNoTag = -1, kUnreadable = -3, kUnknownForm = -4 };

  // Limits on what a file can make us hold.
  static constexpr size_t kMostPictures = 4096;
  static constexpr size_t kMostBytes = 64 << 20;

  Status status = Status::kOk;
  std::vector<Bytes> jpegs;
};

Bytes BuildThumbnailsPayload(std::span<const Bytes> jpegs);
// Of a damaged list of pictures, those before the damage are given.
MessageThumbnails ReadMessageThumbnails(ByteSource& message);
