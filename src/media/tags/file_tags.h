// The tags of a message file, by its path. Reading never changes a file, and an edit that fails leaves it as it was,
// but for a replacement in a large message (ReplaceFileTag).
#pragma once

#include <string>

#include "media/tags/tag_payloads.h"

// The payload of the newest tag of that id; nothing also when the file cannot be read.
std::optional<Bytes> ReadFileTag(const std::string& path, const TagId& id);
// The id is a GUID in registry form.
std::optional<Bytes> ReadFileTagById(const std::string& path, const std::string& id);

// Older tags of the id stay in the file. A missing file is not created.
bool AppendFileTag(const std::string& path, const TagId& id, ByteSpan payload);
// Cuts out the newest tag of the id, if there is one, and appends the new one: true when both have happened, false when
// neither has. A message over 32 MiB is not copied for it: the new tag is appended, and then the old one loses its id
// where it lies. Should that write fail and the old id not go back either, false comes with the new tag in place, which
// readers take.
bool ReplaceFileTag(const std::string& path, const TagId& id, ByteSpan payload);

// A file that cannot be opened is unreadable: it may hold a tag all the same.
std::optional<MessageInfo> ReadMessageInfoTag(const std::string& path);
bool WriteMessageInfoTag(const std::string& path, const MessageInfo& info);

MessageSummary ReadMessageSummary(const std::string& path);
MessageThumbnails ReadMessageThumbnails(const std::string& path);

// The host's format code; -1 when the file cannot be opened, -2 when it is shorter than a code.
int GetTamsoFileVersion(const std::string& path);
