/*
 * Turns a block of message paths into clipboard bytes and back, and works out its new numbers and
 * paths. NumberBlock fills in the numbers by mode and builds the paths from them, and only then
 * checks folders, range and overlaps, so a refused block still carries the new values. The range
 * check looks at the first and last record alone, and so relies on the ascending order that
 * BuildRecords sets up.
 */
#include "browser/dialogs/message_block.h"

#include <algorithm>
#include <map>
#include <set>

#include "framework/path.h"
#include "framework/text.h"
#include "media/util/file_names.h"

namespace {

constexpr int kHighestMessageNumber = 99'999'999;
constexpr int kHighestExportNumber = 9'999;

void ApplyCompress(BlockRecords& records, int64_t number) {
  // Closes the gaps: 5, 7 and 12 from 100 become 100, 101 and 102.
  for (BlockRecord& record : records) record.newNumber = number++;
}

void ApplyRenumber(BlockRecords& records, int64_t first) {
  // Keeps the gaps: 5, 7 and 12 from 100 become 100, 102 and 107. The sum is taken in 64 bits, so
  // it can pass the highest number without wrapping and be refused later.
  for (BlockRecord& record : records) record.newNumber = first + record.oldNumber - records.front().oldNumber;
}

void ApplyNoChange(BlockRecords& records) {
  for (BlockRecord& record : records) record.newNumber = record.oldNumber;
}

void ApplyMode(BlockRecords& records, const BlockTarget& target) {
  switch (target.mode) {
    case NumberingMode::kCompress: return ApplyCompress(records, target.firstNumber);
    case NumberingMode::kRenumber: return ApplyRenumber(records, target.firstNumber);
    case NumberingMode::kNoChange: return ApplyNoChange(records);
  }
}

std::string NewPath(const BlockRecord& record, const BlockTarget& target) {
  // Number 42 gives "00000042.tms", or ".0042" for an export. The cast can only alter numbers that
  // NumberBlock goes on to refuse.
  return JoinPath(target.folder, Format(target.exporting ? ".%04d" : "%08d.tms", static_cast<int>(record.newNumber)));
}

// Tells the folders apart by what the system says of them, asking once for each.
class FolderMatch {
 public:
  explicit FolderMatch(const FolderIdentityOf& identityOf) : m_identityOf(identityOf) {}

  // For each record, whether it stays in its folder. Nothing, with the folder in `Unknown`, when a folder cannot be
  // opened: that one may well be the other.
  std::optional<std::vector<bool>> Staying(const BlockRecords& records) {
    std::vector<bool> staying;
    for (const BlockRecord& record : records) {
      const std::optional<bool> stays = StaysInFolder(record);
      if (!stays) return std::nullopt;
      staying.push_back(*stays);
    }
    return staying;
  }
  const std::string& Unknown() const { return m_unknown; }

 private:
  std::optional<bool> StaysInFolder(const BlockRecord& record) {
    // Equal folders are settled here without asking the system, so a folder that cannot be opened
    // does no harm in this case.
    if (IsSameFolder(record.oldPath, record.newPath)) return true;
    if (!m_identityOf) return false;
    const auto source = IdentityOf(GetFolderPart(record.oldPath)), target = IdentityOf(GetFolderPart(record.newPath));
    if (!source || !target) return std::nullopt;
    return *source == *target;
  }

  std::optional<FolderIdentity> IdentityOf(const std::string& folder) {
    auto found = m_known.find(folder);
    if (found == m_known.end()) found = m_known.emplace(folder, m_identityOf(folder)).first;
    // When both source and target fail, the target is looked up last and is the one reported.
    if (!found->second) m_unknown = folder;
    return found->second;
  }

  // Held by reference, so the function must outlive this object.
  const FolderIdentityOf& m_identityOf;
  std::map<std::string, std::optional<FolderIdentity>> m_known;
  std::string m_unknown;
};

// Whether a message would land on another of the block, before or after that one has gone.
bool Overlaps(const BlockRecords& records, const std::vector<bool>& staying) {
  // The old numbers of staying messages are reserved first. Moving 5 and 6 within their folder to
  // start at 6 is therefore refused, though 6 would itself move on to 7.
  std::set<int64_t> taken;
  for (size_t i = 0; i < records.size(); ++i) {
    if (staying[i]) taken.insert(records[i].oldNumber);
  }
  for (const BlockRecord& record : records) {
    // Two sources with the same number, say a 5 from each of two folders, also meet here unless
    // the mode is kCompress.
    if (!taken.insert(record.newNumber).second) return true;
  }
  return false;
}

}  // namespace

Bytes BuildBlockData(std::span<const std::string> paths) {
  ByteWriter data;
  // An empty path would read back as the end mark and cut off the paths behind it.
  for (const std::string& path : paths) data.ZeroTerminated(path);
  return data.Byte(0).Take();
}

std::optional<std::vector<std::string>> ParseBlockData(ByteSpan data) {
  ByteReader reader(data);
  std::vector<std::string> paths;
  // The loop also stops when the data runs out, and Ok() tells that apart from a proper end mark.
  for (std::string_view path; !(path = reader.ZeroTerminated()).empty();) {
    // The shell would expand a wildcard, and take files that the operator never chose.
    if (!IsPlainFileName(GetFileNameExt(path))) return std::nullopt;
    paths.emplace_back(path);
  }
  std::ranges::reverse(paths);
  return reader.Ok() ? std::optional(std::move(paths)) : std::nullopt;
}

BlockRecords BuildRecords(std::span<const std::string> paths) {
  BlockRecords records;
  for (const std::string& path : paths) {
    const std::string title = GetFileTitle(path);
    // Other paths are dropped without a word, so the block may be shorter than the list, or empty.
    if (IsAllDigits(title)) records.push_back({.oldPath = path, .oldNumber = LeadingInteger(title)});
  }
  std::ranges::stable_sort(records, {}, &BlockRecord::oldNumber);
  return records;
}

std::optional<std::string> NumberBlock(BlockRecords& records, const BlockTarget& target) {
  ApplyMode(records, target);
  for (BlockRecord& record : records) record.newPath = NewPath(record, target);

  FolderMatch match(target.identityOf);
  const std::optional<std::vector<bool>> staying = match.Staying(records);
  if (!staying) return "Cannot access " + match.Unknown();
  // Overlaps would refuse such a block too, as a staying message meets its own old number, but
  // with a less telling text.
  if (target.mode == NumberingMode::kNoChange && std::ranges::find(*staying, true) != staying->end())
    return "Cannot move or copy the same messages to the same folder";
  const int highest = target.exporting ? kHighestExportNumber : kHighestMessageNumber;
  if (!records.empty() && (records.front().newNumber < 0 || records.back().newNumber > highest))
    return Format("Message numbers must be between 0 and %d", highest);
  if (Overlaps(records, *staying)) return "Message numbers overlap, cannot perform Block operation";
  return std::nullopt;
}
