// One configured connection, and its form as a line of text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

inline constexpr char kOrrelanType[] = "Orrelan";
inline constexpr char kTavrixType[] = "Tavrix";
inline constexpr char kServerType[] = "Server";

inline constexpr char kNeverUseDefault[] = "Never Use Default";
inline constexpr char kAlwaysUseDefault[] = "Always Use Default";

struct FtpConnectionRecord {
  std::string name;
  std::string address;
  std::string type;  // anything that names neither kind below is a plain FTP server
  std::string user;
  std::string password;
  std::string folderOption = kNeverUseDefault;
  std::string defaultFolder;

  // Old records say "Yes" for a graphics machine.
  bool IsGraphicsMachine() const { return type == kOrrelanType || type == "Yes"; }
  bool IsStillServer() const { return type == kTavrixType; }

  bool operator==(const FtpConnectionRecord&) const = default;
};

// The seven fields joined by "^". A record which that form cannot hold is written in an escaped form instead.
std::string FormatConnectionRecord(const FtpConnectionRecord& record);
// Reads both forms, and the old one of five fields.
std::optional<FtpConnectionRecord> ParseConnectionRecord(std::string_view text);

// Hides a password from a casual look, and brings it back: the same call does both. It is no encryption.
void ScramblePassword(std::string& password);
