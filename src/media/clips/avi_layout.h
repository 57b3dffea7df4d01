// A look at a clip before the system's reader gets it. That reader trusts the counts and sizes in a file, and some
// versions of it end the process over a wrong one, or forget the key frames of a clip whose header vouches for its
// chunk names.
#pragma once

#include "framework/bytes.h"

struct AviLayout {
  uint64_t fileSize = 0;
  // For each stream, the index's flag of each sample; none where the file has lost its index.
  std::vector<std::vector<bool>> keyFrames;
};

// Nothing for a file that is no clip or whose headers contradict each other. It may end early among its samples.
std::optional<AviLayout> ReadAviLayout(ByteSource& file);
