// What the print control asks of the host's canvas. Every call may raise COleException and may let messages run.
#pragma once

#include "browser/print/print_row.h"
#include "host/application.h"

// The canvas as it looks now, saved beside the module. Nothing without a canvas, or when the host cannot save it.
std::optional<PrintRowInfo> CaptureFrame(const CTamsoApplication& host);

// Opens a message of either kind; for any other file the canvas stays what it is. False when the host declines.
bool ShowLastFrame(CTamsoApplication& host, const std::string& path);

// Does nothing when the host cannot open the message any more.
void ShowFrame(CTamsoApplication& host, const std::string& message, long frame);
