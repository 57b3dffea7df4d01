#include "options/options.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "framework/text.h"
#include "resources/names.h"

CQuorvaneOptions g_options;

namespace {

std::atomic<RenderOptions> g_renderOptions;
static_assert(std::atomic<RenderOptions>::is_always_lock_free);

// A damaged count must not keep the host asking its registry for hours.
constexpr long kMostConnections = 10'000;

struct Flag {
  bool CQuorvaneOptions::*member;
  const char* key;
  bool defaultValue;
};

constexpr Flag kFlags[] = {
    {&CQuorvaneOptions::MakeThumbnailsOnMsgSave, setting::kMakeThumbnailsOnMsgSave, false},
    {&CQuorvaneOptions::CheckAtStartup, setting::kCheckAtStartup, true},
    {&CQuorvaneOptions::ShowExtraInfo, setting::kShowExtraInfo, true},
    {&CQuorvaneOptions::AdvanceToSnapFrame, setting::kAdvanceToSnapFrame, false},
    {&CQuorvaneOptions::LoadMatteFile, setting::kLoadMatteFile, false},
    {&CQuorvaneOptions::Use1To1ForGraphicsImport, setting::kUse1To1ForGraphicsImport, true},
};

}  // namespace

template <class Body>
void CQuorvaneOptions::Read(Body&& body) {
  try {
    body();
  } catch (...) {
    if (!m_loadFailure) m_loadFailure = std::current_exception();
  }
}

void CQuorvaneOptions::Load(const CTamsoApplication& host) {
  RemoveAllConnections();
  m_loaded = true;
  m_loadFailure = nullptr;
  for (const Flag& flag : kFlags) {
    this->*flag.member = flag.defaultValue;
    Read([&] { this->*flag.member = host.GetRegistryLong(flag.key, flag.defaultValue) != 0; });
  }
  Read([&] { LoadConnections(host); });
}

void CQuorvaneOptions::LoadWhole(const CTamsoApplication& host) {
  if (IsWhole()) return;
  Load(host);
  if (m_loadFailure) std::rethrow_exception(m_loadFailure);
}

void CQuorvaneOptions::LoadConnections(const CTamsoApplication& host) {
  const long count = std::min(host.GetRegistryLong(setting::kConnectionCount, 0), kMostConnections);
  for (int index = 0; index < count; ++index) {
    auto record = ParseConnectionRecord(host.GetRegistryString(Format(setting::kConnection, index)));
    if (!record) continue;
    ScramblePassword(record->password);
    AddConnection(std::move(*record));
  }
}

void CQuorvaneOptions::Save(CTamsoApplication& host) const {
  if (!IsWhole()) throw std::logic_error("The settings were not read whole, so they are not stored");
  for (const Flag& flag : kFlags) host.SetRegistryLong(flag.key, this->*flag.member);
  host.SetRegistryLong(setting::kConnectionCount, static_cast<long>(m_connections.size()));
  for (int index = 0; FtpConnectionRecord record : m_connections) {
    ScramblePassword(record.password);
    host.SetRegistryString(Format(setting::kConnection, index++), FormatConnectionRecord(record));
  }
}

std::optional<FtpConnectionRecord> CQuorvaneOptions::GetConnection(size_t index) const {
  if (index >= m_connections.size()) return std::nullopt;
  return m_connections[index];
}

std::optional<std::string> CQuorvaneOptions::GetConnectionText(size_t index) const {
  const std::optional<FtpConnectionRecord> record = GetConnection(index);
  return record ? std::optional(FormatConnectionRecord(*record)) : std::nullopt;
}

void PublishRenderOptions() {
  g_renderOptions.store(
      {.LoadMatteFile = g_options.LoadMatteFile, .Use1To1ForGraphicsImport = g_options.Use1To1ForGraphicsImport});
}

RenderOptions PublishedRenderOptions() { return g_renderOptions.load(); }
