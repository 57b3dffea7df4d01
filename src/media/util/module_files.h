// Where the module is installed, and what it carries.
#pragma once

#include <string>

#include "framework/bytes.h"

// The path under which the plug-in is registered.
std::optional<std::string> GetModulePath();
std::optional<std::string> GetModuleFolder(bool withSeparator);

// Empty when there is no such resource. The bytes last as long as the module.
ByteSpan LoadBinaryResource(const char* type, unsigned id);
