#include "media/watch/change_records.h"

#include <utility>

namespace {

enum Action : uint32_t { kAdded = 1, kRemoved, kModified, kRenamedFrom, kRenamedTo };

std::u16string ReadName(ByteReader& reader) {
  ByteReader units(reader.Take(reader.Little<uint32_t>()));
  std::u16string name(units.Remaining() / sizeof(char16_t), u'\0');
  for (char16_t& unit : name) unit = units.Little<char16_t>();
  return name;
}

}  // namespace

std::vector<RawChange> ChangeRecordWalker::Walk(ByteSpan buffer) {
  std::vector<RawChange> changes;
  for (ByteReader reader(buffer);;) {
    const uint64_t start = reader.Position();
    const auto offset = reader.Little<uint32_t>();
    const auto action = reader.Little<uint32_t>();
    std::u16string name = ReadName(reader);
    if (!reader.Ok()) break;
    Interpret(action, std::move(name), changes);
    if (offset == 0) return changes;
    if (start + offset < reader.Position()) break;
    reader.Seek(start + offset);
  }
  m_oldName.reset();
  changes.push_back({ChangeKind::kLost});
  return changes;
}

void ChangeRecordWalker::Interpret(uint32_t action, std::u16string name, std::vector<RawChange>& changes) {
  if (const auto oldName = std::exchange(m_oldName, std::nullopt)) {
    if (action == kRenamedTo) return changes.push_back({ChangeKind::kRenamed, *oldName, std::move(name)});
    // Whatever the file is called now, it is gone under this name.
    changes.push_back({ChangeKind::kRemoved, *oldName});
  }
  switch (action) {
    case kAdded: return changes.push_back({ChangeKind::kAdded, std::move(name)});
    case kRemoved: return changes.push_back({ChangeKind::kRemoved, std::move(name)});
    case kModified: return changes.push_back({ChangeKind::kModified, std::move(name)});
    case kRenamedFrom: m_oldName = std::move(name);
  }
}
