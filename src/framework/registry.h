#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "framework/bytes.h"

// An empty value name stands for the key's default value. Writing creates the key.
std::optional<std::string> ReadRegistryText(HKEY root, const std::string& key, const std::string& name = {});
std::optional<Bytes> ReadRegistryBytes(HKEY root, const std::string& key, const std::string& name);
bool WriteRegistryText(HKEY root, const std::string& key, const std::string& name, const std::string& text);
bool WriteRegistryBytes(HKEY root, const std::string& key, const std::string& name, ByteSpan bytes);

// A key that does not exist counts as deleted.
bool DeleteRegistryTree(HKEY root, const std::string& key);
