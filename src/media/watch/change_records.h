// What the system writes into the buffer of a watched directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/bytes.h"

enum class ChangeKind { kAdded = 1, kRemoved, kModified, kRenamed, kReadError, kWatchStarted, kWatchStopped, kLost };

// The names are relative to the watched directory.
struct RawChange {
  ChangeKind kind;
  std::u16string name = {};
  std::u16string newName = {};

  bool operator==(const RawChange&) const = default;
};

// Reads one watch's buffers in turn: the two halves of a rename may come in two of them.
class ChangeRecordWalker {
 public:
  // An empty buffer is the system's way to say that it lost changes. A damaged one ends in kLost too.
  std::vector<RawChange> Walk(ByteSpan buffer);

 private:
  void Interpret(uint32_t action, std::u16string name, std::vector<RawChange>& changes);

  std::optional<std::u16string> m_oldName;
};
