#pragma once

#include <vector>

#include "host/object_model.h"

// The host's application object. Every call may raise COleException.
class CTamsoApplication : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;
  // The object is only lent, so the wrapper takes a reference of its own.
  void Attach(IDispatch* object) { *this = CTamsoApplication(ComPtr(object)); }

  std::unique_ptr<CTamsoCanvas> GetActiveCanvas() const;
  // The scene of the active canvas.
  std::unique_ptr<CTamsoScene> ActiveScene() const;
  std::unique_ptr<CTamsoImage> Image();

  void Open(const std::string& path);
  void SaveAs(const std::string& path);
  bool ReadOrrelan(const std::string& path, const std::string& machineFolder = {});
  // Nothing when the message file has no block of that id.
  std::optional<long> HasSerialized(const std::string& path, REFGUID id) const;

  long RegisterObject(const std::string& kind);
  long RegisterMenuItem(const std::string& pluginName, const std::string& menuPath, const std::string& method);
  long RegisterObjectProperty(const std::string& set, const std::string& name, long type, const std::string& text,
                              const std::vector<std::string>& kinds, const std::string& lastText);
  long RegisterObjectPropertyEditor(const std::string& set, const std::string& progId,
                                    const std::vector<std::string>& kinds);
  void SetContext(const std::string& progId);
  long MDIFrame(const std::string& caption, POINT position, SIZE size, SIZE largest, SIZE smallest,
                const std::string& progId);

  // Our settings, all in one section of the host's registry. A stored value of another type gives the default.
  long GetRegistryLong(const std::string& key, long defaultValue) const;
  std::string GetRegistryString(const std::string& key, const std::string& defaultValue = {}) const;
  void SetRegistryLong(const std::string& key, long value);
  void SetRegistryString(const std::string& key, const std::string& value);

  long GetFrameBuffers() const;
  bool FrameBufferPlaying(long frameBuffer) const;
  std::unique_ptr<CTamsoScene> FrameBufferScene(long frameBuffer) const;
  void SetPropertyManager(long frameBuffer);

 private:
  DispatchMember m_activeCanvas = Find(L"ActiveCanvas");
  DispatchMember m_open = Find(L"Open");
  DispatchMember m_saveAs = Find(L"SaveAs");
  DispatchMember m_image = Find(L"Image");
  DispatchMember m_registerObject = Find(L"RegisterObject");
  DispatchMember m_registerMenuItem = Find(L"RegisterMenuItem");
  DispatchMember m_registerObjectProperty = Find(L"RegisterObjectProperty");
  DispatchMember m_registerObjectPropertyEditor = Find(L"RegisterObjectPropertyEditor");
  DispatchMember m_context = Find(L"Context");
  DispatchMember m_mdiFrame = Find(L"MDIFrame");
  DispatchMember m_getRegistry = Find(L"GetRegistry");
  DispatchMember m_setRegistry = Find(L"SetRegistry");
  DispatchMember m_hasSerialized = Find(L"HasSerialized");
  DispatchMember m_readOrrelan = Find(L"ReadOrrelan");
  DispatchMember m_frameBuffers = Find(L"FrameBuffers");
  DispatchMember m_frameBufferPlaying = Find(L"FrameBufferPlaying");
  DispatchMember m_frameBufferScene = Find(L"FrameBufferScene");
  DispatchMember m_setPropertyManager = Find(L"SetPropertyManager");
};
