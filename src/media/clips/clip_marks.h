#pragma once

#include <optional>

// Both ends belong to it.
struct FrameRange {
  int first = 0;
  int last = 0;

  int Count() const { return last - first + 1; }
  bool operator==(const FrameRange&) const = default;
};

// The in and the out mark. Setting one sets the other too where that is needed to keep them in order.
class ClipMarks {
 public:
  const std::optional<FrameRange>& Range() const { return m_range; }
  FrameRange RangeOrWhole(int length) const { return m_range.value_or(FrameRange{0, length - 1}); }

  // These do nothing for a clip without frames.
  void MarkIn(int frame, int length);
  void MarkOut(int frame, int length);
  void KeepWithin(int length);

 private:
  void Set(FrameRange range, int length);

  std::optional<FrameRange> m_range;
};
