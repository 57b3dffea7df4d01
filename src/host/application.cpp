#include "host/application.h"

#include "resources/names.h"

std::unique_ptr<CTamsoCanvas> CTamsoApplication::GetActiveCanvas() const { return Get<CTamsoCanvas>(m_activeCanvas); }

std::unique_ptr<CTamsoScene> CTamsoApplication::ActiveScene() const {
  const auto canvas = GetActiveCanvas();
  return canvas ? canvas->GetScene() : nullptr;
}

std::unique_ptr<CTamsoImage> CTamsoApplication::Image() { return Call<CTamsoImage>(m_image); }
void CTamsoApplication::Open(const std::string& path) { Call(m_open, path); }
void CTamsoApplication::SaveAs(const std::string& path) { Call(m_saveAs, path); }

bool CTamsoApplication::ReadOrrelan(const std::string& path, const std::string& machineFolder) {
  return Call<bool>(m_readOrrelan, path, machineFolder.empty() ? COleVariant() : COleVariant(machineFolder));
}

std::optional<long> CTamsoApplication::HasSerialized(const std::string& path, REFGUID id) const {
  const long answer = Call<long>(m_hasSerialized, path, GuidToString(id));
  return answer == -1 ? std::nullopt : std::optional(answer);
}

long CTamsoApplication::RegisterObject(const std::string& kind) { return Call<long>(m_registerObject, kind); }

long CTamsoApplication::RegisterMenuItem(const std::string& pluginName, const std::string& menuPath,
                                         const std::string& method) {
  return Call<long>(m_registerMenuItem, pluginName, menuPath, method);
}

long CTamsoApplication::RegisterObjectProperty(const std::string& set, const std::string& name, long type,
                                               const std::string& text, const std::vector<std::string>& kinds,
                                               const std::string& lastText) {
  return Call<long>(m_registerObjectProperty, set, name, type, text, std::span(kinds), lastText);
}

long CTamsoApplication::RegisterObjectPropertyEditor(const std::string& set, const std::string& progId,
                                                     const std::vector<std::string>& kinds) {
  return Call<long>(m_registerObjectPropertyEditor, set, progId, std::span(kinds));
}

void CTamsoApplication::SetContext(const std::string& progId) { Put(m_context, progId); }

long CTamsoApplication::MDIFrame(const std::string& caption, POINT position, SIZE size, SIZE largest, SIZE smallest,
                                 const std::string& progId) {
  return Call<long>(m_mdiFrame, caption, position.x, position.y, size.cx, size.cy, largest.cx, largest.cy, smallest.cx,
                    smallest.cy, progId);
}

long CTamsoApplication::GetRegistryLong(const std::string& key, long defaultValue) const {
  const auto value = Call<COleVariant>(m_getRegistry, setting::kSection, key, defaultValue);
  return value.vt == VT_I4 ? value.lVal : defaultValue;
}

std::string CTamsoApplication::GetRegistryString(const std::string& key, const std::string& defaultValue) const {
  const auto value = Call<COleVariant>(m_getRegistry, setting::kSection, key, defaultValue);
  return value.vt == VT_BSTR ? BstrToAnsi(value.bstrVal) : defaultValue;
}

void CTamsoApplication::SetRegistryLong(const std::string& key, long value) {
  Call(m_setRegistry, setting::kSection, key, value);
}

void CTamsoApplication::SetRegistryString(const std::string& key, const std::string& value) {
  Call(m_setRegistry, setting::kSection, key, value);
}

long CTamsoApplication::GetFrameBuffers() const { return Get<long>(m_frameBuffers); }
bool CTamsoApplication::FrameBufferPlaying(long frameBuffer) const {
  return Call<bool>(m_frameBufferPlaying, frameBuffer);
}

std::unique_ptr<CTamsoScene> CTamsoApplication::FrameBufferScene(long frameBuffer) const {
  return Call<CTamsoScene>(m_frameBufferScene, frameBuffer);
}

void CTamsoApplication::SetPropertyManager(long frameBuffer) { Put(m_setPropertyManager, frameBuffer); }
