#pragma once

#include <functional>

#include "media/clips/image_sequence.h"

// Is told each file's number before that is read. False ends the import there.
using ImportProgress = std::function<bool(int number)>;

// Makes a Motion JPEG clip of the files that can be read, and a matte beside it when any of them is not wholly opaque.
// Both are written beside their names and take them once they are whole. An import that a failure or a stop ends keeps
// its frames only where no clip lay, and leaves a clip that was there as it was. A failure is given in words for the
// operator.
std::optional<std::string> ImportSequence(const ImageSequence& sequence, const std::string& clipPath,
                                          const ImportProgress& progress);
