#pragma once

#include <vector>

#include "module/host/application.h"
#include "module/options/connection_record.h"

class CQuorvaneOptions {
 public:
  bool MakeThumbnailsOnMsgSave = false;
  bool CheckAtStartup = false;
  bool ShowExtraInfo = false;
  bool AdvanceToSnapFrame = false;
  bool LoadMatteFile = false;
  bool Use1To1ForGraphicsImport = false;

  // A host whose registry members are missing or fail yields the defaults.
  void Load(const CTamsoApplication& host);
  void Save(CTamsoApplication& host) const;

  // The passwords are in clear.
  const std::vector<FtpConnectionRecord>& Connections() const { return m_connections; }
  std::optional<FtpConnectionRecord> GetConnection(size_t index) const;
  std::optional<std::string> GetConnectionText(size_t index) const;
  void AddConnection(FtpConnectionRecord record) { m_connections.push_back(std::move(record)); }
  void RemoveAllConnections() { m_connections.clear(); }

 private:
  void LoadConnections(const CTamsoApplication& host);

  std::vector<FtpConnectionRecord> m_connections;
};

// Empty until the host initialises the plug-in.
extern CQuorvaneOptions g_options;
