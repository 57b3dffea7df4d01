// Picture files that differ in a number only.
#pragma once

#include <string>

#include "media/clips/clip_marks.h"

// Where the number lies in a file's title.
struct DigitField {
  size_t start = 0;
  size_t length = 0;
};

struct ImageSequence {
  std::string PathOf(int number) const;

  std::string beforeNumber;
  int digits = 0;
  std::string afterNumber;
  FrameRange numbers;
};

// The last two to five digits of the title's last run of digits.
std::optional<DigitField> FindSequenceNumber(std::string_view path);

// The files are named like the last one. Nothing unless that has digits where the first one has its number.
std::optional<ImageSequence> SequenceBetween(std::string_view firstPath, std::string_view lastPath);
