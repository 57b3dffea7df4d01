#pragma once

#include <functional>

#include "media/clips/image_sequence.h"

// Is told each file's number before that is read. False ends the import there.
using ImportProgress = std::function<bool(int number)>;

// Makes a Motion JPEG clip of the files that can be read, and a matte beside it when any of them is not wholly opaque.
// A failure is given in words for the operator; the frames before it stay in the clip.
std::optional<std::string> ImportSequence(const ImageSequence& sequence, const std::string& clipPath,
                                          const ImportProgress& progress);
