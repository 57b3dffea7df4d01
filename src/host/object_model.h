// The host's canvases, scenes and scene objects. A member that gives an object gives a new wrapper, or null when the
// host has none to give. Every call may raise COleException.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/dispatch_driver.h"

// The values of CTamsoObject::GetType that mean something to us.
inline constexpr long kImageObjectType = 4;
inline constexpr long kPluginObjectType = 26;

enum class ImportKind : short {
  kObject = 6,
  kBackground = 7,
  kBackgroundSizedToFit = 8,
};

// Blue, green, red and alpha, rows from the bottom up. The block is the host's and lives as long as its image.
struct HostPixels {
  ByteSpan bytes;
  long width = 0;
  long height = 0;
};

class CTamsoSize : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;

  long GetWidth() const;
  long GetHeight() const;

 private:
  DispatchMember m_width = Find(L"Width");
  DispatchMember m_height = Find(L"Height");
};

class CTamsoResolution : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;

  std::unique_ptr<CTamsoSize> GetSize() const;
  double GetAspectRatio() const;

 private:
  DispatchMember m_size = Find(L"Size");
  DispatchMember m_aspectRatio = Find(L"AspectRatio");
};

class CTamsoKeyFrame : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;

  long GetFrame() const;

 private:
  DispatchMember m_frame = Find(L"Frame");
};

class CTamsoKeyFrames : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;

  long GetCount() const;
  std::unique_ptr<CTamsoKeyFrame> KeyFrame(long index) const;

 private:
  DispatchMember m_count = Find(L"Count");
  DispatchMember m_keyFrame = Find(L"KeyFrame");
};

class CTamsoProperties : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;

  COleVariant GetValue(const std::string& name) const;
  void SetValue(const std::string& name, const COleVariant& value);
  // Nothing when the host answers "???", its word for no value. A value of another type is converted to text.
  std::optional<std::string> GetValueString(const std::string& name) const;

 private:
  DispatchMember m_value = Find(L"Value");
};

class CTamsoImage : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;

  bool Save(const std::string& path, const std::string& options);
  // Empty when the host gives no address, or a size that cannot be.
  HostPixels GetImageData() const;
  // Rows from the top down, one byte for each letter of the format; RGBA without one.
  void FromRGBA(ByteSpan pixels, long width, long height, const std::string& format = {});

 private:
  DispatchMember m_save = Find(L"Save");
  DispatchMember m_getImageData = Find(L"GetImageData");
  DispatchMember m_fromRGBA = Find(L"FromRGBA");
};

class CTamsoElement : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;

  std::unique_ptr<CTamsoImage> GetImage() const;
  std::unique_ptr<CTamsoImage> GetRGBAImage() const;

 private:
  DispatchMember m_image = Find(L"Image");
  DispatchMember m_rgbaImage = Find(L"RGBAImage");
};

class CTamsoObject : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;

  long GetType() const;
  std::string GetName() const;
  void SetName(const std::string& name);
  std::unique_ptr<CTamsoProperties> Properties(const std::string& set) const;
  std::unique_ptr<CTamsoElement> Element(long index) const;
  std::unique_ptr<CTamsoKeyFrames> GetKeyFrames() const;
  long GetChildCount() const;
  std::unique_ptr<CTamsoObject> GetChild(long index) const;
  void SetInTime(long frame);
  void SetOutTime(long frame);
  void Delete();

  // Our property set when this is one of our background-clip objects; null for any other object.
  std::unique_ptr<CTamsoProperties> ClipProperties() const;

 private:
  DispatchMember m_type = Find(L"Type");
  DispatchMember m_name = Find(L"Name");
  DispatchMember m_properties = Find(L"Properties");
  DispatchMember m_element = Find(L"Element");
  DispatchMember m_keyFrames = Find(L"KeyFrames");
  DispatchMember m_childCount = Find(L"ChildCount");
  DispatchMember m_getChild = Find(L"GetChild");
  DispatchMember m_inTime = Find(L"InTime");
  DispatchMember m_outTime = Find(L"OutTime");
  DispatchMember m_delete = Find(L"Delete");
};

class CTamsoScene : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;

  long GetNodeCount() const;
  std::unique_ptr<CTamsoObject> Node(long index) const;
  std::unique_ptr<CTamsoResolution> GetResolution() const;
  std::unique_ptr<CTamsoElement> GetBackground() const;
  std::unique_ptr<CTamsoObject> GetActiveObject() const;
  long GetCurrentFrame() const;
  bool GetIsAnimation() const;
  void ProxyBasedPrimitive(const std::string& name, const std::string& progId, const std::string& kind);
  void ImportFile(ImportKind kind, const std::string& path);
  // Rows from the top down, one byte for each letter of the format.
  // The pixels are lent to the host for the call, and may be cleared afterwards.
  void SetBackgroundRGBA(long width, long height, const std::string& format, std::span<uint8_t> pixels,
                         bool option = false);
  void Select(const std::string& name, bool first = false, bool second = false, bool third = false);

  // Visits the top-level nodes. The count is asked once, before the first visit.
  template <class Visitor>
  void ForEachNode(Visitor visit) const {
    for (long index = 0, count = GetNodeCount(); index < count; ++index) {
      if (const auto node = Node(index)) visit(*node);
    }
  }
  // The image of the background element, which shows the whole scene at its current frame.
  std::unique_ptr<CTamsoImage> BackgroundImage() const;

 private:
  DispatchMember m_nodeCount = Find(L"NodeCount");
  DispatchMember m_node = Find(L"Node");
  DispatchMember m_resolution = Find(L"Resolution");
  DispatchMember m_background = Find(L"Background");
  DispatchMember m_activeObject = Find(L"ActiveObject");
  DispatchMember m_currentFrame = Find(L"CurrentFrame");
  DispatchMember m_isAnimation = Find(L"IsAnimation");
  DispatchMember m_proxyBasedPrimitive = Find(L"ProxyBasedPrimitive");
  DispatchMember m_importFile = Find(L"ImportFile");
  DispatchMember m_setBackgroundRGBA = Find(L"SetBackgroundRGBA");
  DispatchMember m_select = Find(L"Select");
};

class CTamsoCanvas : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;

  std::unique_ptr<CTamsoScene> GetScene() const;
  std::string GetCurrentMessage() const;
  // Older hosts lack the member; the current message stands in for it there.
  std::string GetDocumentBeingSaved() const;
  void SetFrame(long frame);
  long GetFrame() const;
  long GetFrameCount() const;
  void SetResolution(long width, long height);
  void SetPixelAspect(double aspect);
  void Update();

 private:
  DispatchMember m_scene = Find(L"Scene");
  DispatchMember m_currentMessage = Find(L"CurrentMessage");
  DispatchMember m_documentBeingSaved = Find(L"DocumentBeingSaved");
  DispatchMember m_setFrame = Find(L"SetFrame");
  DispatchMember m_getFrame = Find(L"GetFrame");
  DispatchMember m_frameCount = Find(L"FrameCount");
  DispatchMember m_setResolution = Find(L"SetResolution");
  DispatchMember m_setPixelAspect = Find(L"SetPixelAspect");
  DispatchMember m_update = Find(L"Update");
};

class CTamsoDrawList : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;
  // The object is only lent, so the wrapper takes a reference of its own.
  void Attach(IDispatch* object) { *this = CTamsoDrawList(ComPtr(object)); }

  std::unique_ptr<CTamsoObject> GetNode() const;
  long GetFrameBuffer() const;

 private:
  DispatchMember m_node = Find(L"Node");
  DispatchMember m_frameBuffer = Find(L"FrameBuffer");
};
