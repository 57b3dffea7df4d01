// The tags that are made from the host's active canvas. A failed host call raises.
#pragma once

#include <optional>
#include <string>

#include "host/application.h"

// 0 without an active canvas or scene.
uint32_t GetContentKindFlags(const CTamsoApplication& host);

// Appends the tag to the active canvas's message file.
bool WriteContentKindsTag(const CTamsoApplication& host);

// Renders the scene's first, last and key frames and appends them to the given file, or without one to the active
// canvas's message file. Gives the path that now has the tag. The canvas is left on the frame that it showed. A frame
// that the host fails to save raises, and nothing is written.
std::optional<std::string> WriteThumbnailsTag(const CTamsoApplication& host, std::optional<std::string> path = {});
