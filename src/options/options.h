#pragma once

#include <exception>
#include <vector>

#include "host/application.h"
#include "options/connection_record.h"

class CQuorvaneOptions {
 public:
  bool MakeThumbnailsOnMsgSave = false;
  bool CheckAtStartup = false;
  bool ShowExtraInfo = false;
  bool AdvanceToSnapFrame = false;
  bool LoadMatteFile = false;
  bool Use1To1ForGraphicsImport = false;

  // What the host cannot give keeps its default, and the options are then not whole.
  void Load(const CTamsoApplication& host);
  // Loads again unless the last load read every stored setting; raises the host's failure when it still cannot.
  void LoadWhole(const CTamsoApplication& host);
  // Whether the last load read every stored setting. Options that are not whole have never been loaded, or hold
  // defaults and a shortened list in place of what is stored.
  bool IsWhole() const { return m_loaded && !m_loadFailure; }
  // Refuses options that are not whole, which would store over the operator's settings.
  void Save(CTamsoApplication& host) const;

  // The passwords are in clear.
  const std::vector<FtpConnectionRecord>& Connections() const { return m_connections; }
  std::optional<FtpConnectionRecord> GetConnection(size_t index) const;
  std::optional<std::string> GetConnectionText(size_t index) const;
  void AddConnection(FtpConnectionRecord record) { m_connections.push_back(std::move(record)); }
  void RemoveAllConnections() { m_connections.clear(); }

 private:
  void LoadConnections(const CTamsoApplication& host);
  // Runs one read and keeps its failure, the first one only.
  template <class Body>
  void Read(Body&& body);

  std::vector<FtpConnectionRecord> m_connections;
  bool m_loaded = false;
  std::exception_ptr m_loadFailure;
};

// Empty, and not whole, until the host initialises the plug-in or an options dialog loads it. Only the interface thread
// reads it: it is rewritten piece by piece, and a load begins with the defaults.
extern CQuorvaneOptions g_options;

// What a render of a background clip reads, on whatever thread the host renders from.
struct RenderOptions {
  bool LoadMatteFile = false;
  bool Use1To1ForGraphicsImport = false;
};
// The interface thread hands the renders a copy of g_options whenever it has finished changing it, so that a render
// never sees it half changed.
void PublishRenderOptions();
// Any thread: the copy as it was last handed over, whole.
RenderOptions PublishedRenderOptions();
