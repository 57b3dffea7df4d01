/*
 * Keeps a file's bytes in memory as a TagTarget whose writes, length changes and flushes all
 * report success.
 */
#pragma once

#include <algorithm>

#include "media/tags/tag_edits.h"

struct MemoryTarget : TagTarget {
  uint64_t Size() const override { return bytes.size(); }
  bool WriteAt(uint64_t offset, ByteSpan written) override {
    /* Grows only when the write passes the end; a gap is filled with zeros. */
    bytes.resize(std::max<size_t>(bytes.size(), offset + written.size()));
    std::ranges::copy(written, bytes.begin() + offset);
    return true;
  }
  bool SetLength(uint64_t length) override {
    bytes.resize(length);
    return true;
  }
  bool Flush() override { return true; }

  Bytes bytes;
};
