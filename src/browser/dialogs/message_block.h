// A block of numbered messages: its form on the clipboard, and the rules by which it gets new numbers.
#pragma once

#include <functional>
#include <string>

#include "framework/bytes.h"

// Each path with a zero byte behind it, and one more zero byte at the end.
Bytes BuildBlockData(std::span<const std::string> paths);
// The paths in reverse order. Nothing when the end mark is missing, or a path does not name one file.
std::optional<std::vector<std::string>> ParseBlockData(ByteSpan data);

struct BlockRecord {
  std::string oldPath;
  std::string newPath;
  int64_t oldNumber = 0;
  int64_t newNumber = INT32_MAX;
  bool conflict = false;  // a file has the new path already
};
using BlockRecords = std::vector<BlockRecord>;

// One record for each path whose title is a number, in ascending order.
BlockRecords BuildRecords(std::span<const std::string> paths);

// In the order of the dialog's buttons.
enum class NumberingMode { kCompress, kRenumber, kNoChange };

// The same for every spelling of one folder; nothing when the folder cannot be opened.
using FolderIdentity = std::pair<uint32_t, uint64_t>;
using FolderIdentityOf = std::function<std::optional<FolderIdentity>(const std::string& folder)>;

struct BlockTarget {
  std::string folder;
  NumberingMode mode = NumberingMode::kNoChange;
  int firstNumber = 0;
  bool exporting = false;  // as graphics-machine messages
  // Without it, folders whose texts differ count as two.
  FolderIdentityOf identityOf;
};

// Gives the records their new numbers and paths. Answers with the text for the operator when the block cannot go there.
std::optional<std::string> NumberBlock(BlockRecords& records, const BlockTarget& target);
