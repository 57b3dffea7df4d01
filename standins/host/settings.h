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
// Also deletes what plug-ins keep under the host's key by themselves.
void ClearSettings();

}  // namespace standin
