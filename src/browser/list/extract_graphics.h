#pragma once

#include "browser/dialogs/extract_graphics_dialog.h"
#include "host/application.h"

// Opens the message in the host, and writes each of its image objects into the folder TITLE_Graphics below the
// target's. A message that cannot be opened, or whose folder cannot be made, is passed over; any other failure raises.
void ExtractGraphics(CTamsoApplication& host, const std::string& message, const GraphicsTarget& target);
