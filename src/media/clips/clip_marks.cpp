/*
 * Holds the in and out marks as one range and passes each change through Set, which clamps both
 * ends into the clip.
 */
#include "media/clips/clip_marks.h"

#include <algorithm>

void ClipMarks::MarkIn(int frame, int length) {
  // With marks 10 to 50 in a clip of 100 frames, an in mark at 60 gives 60 to 99.
  Set({frame, m_range && m_range->last >= frame ? m_range->last : length - 1}, length);
}

void ClipMarks::MarkOut(int frame, int length) {
  Set({m_range && m_range->first <= frame ? m_range->first : 0, frame}, length);
}

void ClipMarks::KeepWithin(int length) {
  if (m_range) Set(*m_range, length);
}

void ClipMarks::Set(FrameRange range, int length) {
  if (length > 0) m_range = {std::clamp(range.first, 0, length - 1), std::clamp(range.last, 0, length - 1)};
}
