// What the host stores for its plug-ins. It lies in the user's registry, so it outlives the host.
#pragma once

#include <optional>
#include <string>
#include <variant>

namespace standin {

using Setting = std::variant<long, std::string>;

inline constexpr char kPluginSection[] = "Brindlecove";

std::optional<Setting> ReadSetting(const std::string& key, const std::string& section = kPluginSection);
void WriteSetting(const std::string& key, const Setting& value, const std::string& section = kPluginSection);
// Appends to the plug-in's list. The record is in its stored form, such as Name^10.0.0.1^Server^user^^Never Use
// Default^.
void AddConnection(const std::string& record);
// Also deletes what plug-ins keep under the host's key by themselves.
void ClearSettings();

}  // namespace standin
