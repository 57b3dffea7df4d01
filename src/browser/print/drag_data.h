// What the host drags out of its own windows. The data is only the address of one of its objects.
#pragma once

#include <string>

#include "framework/bytes.h"

enum class DropKind { kBitmap = 1, kMessage = 2, kFont = 3, kStill = 4, kMachineItem = 5 };

const char* GetDropFormatName(DropKind kind);
bool CarriesPath(DropKind kind);

// Follows the address through `memory`, whose offsets are addresses. Nothing unless a whole text object lies there.
std::optional<std::string> ReadDraggedPath(DropKind kind, ByteSpan data, ByteSource& memory);
