#include "media/tags/tag_payloads.h"

#include <algorithm>

#include "framework/text.h"

namespace {

constexpr uint32_t kContentKindsSize = 12;
constexpr uint32_t kContentKindsVersion = 1;

constexpr uint16_t kInfoWithoutSnap = 1;
constexpr uint16_t kInfoWithSnap = 2;
constexpr size_t kInfoReservedSize = 10;
constexpr size_t kLongestInfo = 1 << 20;

enum ThumbnailsForm : uint32_t { kLinkedPicture = 1, kOnePicture = 2, kPictureList = 3 };
constexpr uint32_t kPictureRecordVersion = 1;

using Status = MessageThumbnails::Status;

uint32_t ReadContentFlags(TagChain& chain) {
  const Bytes payload = chain.ReadPayload(kContentKindsTag, kContentKindsSize).value_or(Bytes());
  ByteReader reader(payload);
  reader.Skip(2 * sizeof(uint32_t));
  return reader.Little<uint32_t>();
}

MessageInfo ParseMessageInfo(ByteSpan payload) {
  ByteReader reader(payload);
  const auto version = reader.Little<uint16_t>();
  if (version != kInfoWithoutSnap && version != kInfoWithSnap)
    return {.reading = MessageInfo::Reading::kUnknownVersion};

  MessageInfo info;
  info.keyWords = reader.ZeroTerminated();
  info.description = reader.ZeroTerminated();
  if (const std::string_view snap = reader.ZeroTerminated(); version == kInfoWithSnap && !snap.empty()) {
    info.snapEnabled = snap.front() == 'E';
    info.snapFrame = LeadingInteger(snap.substr(1));
  }
  return info;
}

std::vector<Bytes> ReadLinkedPicture(ByteSource& message, ByteSpan payload) {
  const std::optional<PictureLink> link = ParsePictureLink(payload);
  if (!link || link->size > MessageThumbnails::kMostBytes) return {};
  const std::optional<Bytes> jpeg = message.ReadBlock(link->offset, link->size);
  return jpeg ? std::vector<Bytes>{*jpeg} : std::vector<Bytes>{};
}

// Each picture is its size and its bytes, behind a prefix that nobody reads.
std::vector<Bytes> ReadPictures(ByteReader& reader, size_t count, size_t prefixSize) {
  std::vector<Bytes> jpegs;
  while (jpegs.size() < std::min(count, MessageThumbnails::kMostPictures)) {
    reader.Skip(prefixSize);
    const ByteSpan jpeg = reader.Take(reader.Little<uint32_t>());
    if (!reader.Ok()) break;
    jpegs.emplace_back(jpeg.begin(), jpeg.end());
  }
  return jpegs;
}

MessageThumbnails ThumbnailsOf(std::vector<Bytes> jpegs) {
  return {jpegs.empty() ? Status::kUnreadable : Status::kOk, std::move(jpegs)};
}

}  // namespace

Bytes BuildContentKindsPayload(uint32_t flags) {
  ByteWriter payload;
  payload.Little<uint32_t>(kContentKindsSize).Little<uint32_t>(kContentKindsVersion).Little<uint32_t>(flags);
  return payload.Take();
}

Bytes BuildMessageInfoPayload(const MessageInfo& info) {
  ByteWriter payload;
  payload.Little<uint16_t>(kInfoWithSnap).ZeroTerminated(info.keyWords).ZeroTerminated(info.description);
  payload.ZeroTerminated(Format("%c%d", info.snapEnabled ? 'E' : 'D', info.snapFrame)).Zeros(kInfoReservedSize);
  return payload.Take();
}

std::optional<MessageInfo> ReadMessageInfo(TagChain& chain) {
  const std::optional<Bytes> payload = chain.ReadPayload(kMessageInfoTag, kLongestInfo + 1);
  if (!payload && chain.ReadFailed()) return MessageInfo{.reading = MessageInfo::Reading::kUnreadable};
  if (!payload) return std::nullopt;
  // Texts that are read only in part would be written back cut.
  if (payload->size() > kLongestInfo) return MessageInfo{.reading = MessageInfo::Reading::kUnknownVersion};
  return ParseMessageInfo(*payload);
}

MessageSummary ReadMessageSummary(ByteSource& message) {
  TagChain chain(message);
  return {ReadContentFlags(chain), ReadMessageInfo(chain).value_or(MessageInfo())};
}

std::optional<PictureLink> ParsePictureLink(ByteSpan payload) {
  ByteReader reader(payload);
  if (reader.Little<uint32_t>() != kLinkedPicture) return std::nullopt;
  const PictureLink link{reader.Little<uint32_t>(), reader.Little<uint32_t>()};
  return reader.Ok() ? std::optional(link) : std::nullopt;
}

Bytes BuildThumbnailsPayload(std::span<const Bytes> jpegs) {
  ByteWriter payload;
  payload.Little<uint32_t>(kPictureList).Little<uint32_t>(jpegs.size());
  for (const Bytes& jpeg : jpegs) {
    payload.Little<uint32_t>(kPictureRecordVersion).Little<uint32_t>(jpeg.size()).Append(jpeg);
  }
  return payload.Take();
}

MessageThumbnails ReadMessageThumbnails(ByteSource& message) {
  TagChain chain(message);
  const std::optional<Bytes> payload = chain.ReadPayload(kThumbnailsTag, MessageThumbnails::kMostBytes);
  if (!payload) return {chain.ReadFailed() ? Status::kUnreadable : Status::kNoTag};

  ByteReader reader(*payload);
  switch (reader.Little<uint32_t>()) {
    case kLinkedPicture: return ThumbnailsOf(ReadLinkedPicture(message, *payload));
    case kOnePicture: return ThumbnailsOf(ReadPictures(reader, 1, 0));
    case kPictureList: return ThumbnailsOf(ReadPictures(reader, reader.Little<uint32_t>(), sizeof(uint32_t)));
    default: return {Status::kUnknownForm};
  }
}
