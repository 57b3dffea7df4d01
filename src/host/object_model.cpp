#include "host/object_model.h"

#include "framework/error.h"
#include "resources/names.h"

namespace {

constexpr long kLongestSide = 65535;

// Nothing for a block that a 32-bit process could not hold.
std::optional<size_t> PixelBytes(long width, long height, size_t bytesPerPixel) {
  if (width < 0 || height < 0 || width > kLongestSide || height > kLongestSide) return std::nullopt;
  const uint64_t size = uint64_t{bytesPerPixel} * width * height;
  return size <= INT32_MAX ? std::optional(static_cast<size_t>(size)) : std::nullopt;
}

// The part of the pixels that the block holds.
template <class Byte>
std::span<Byte> PixelBlock(std::span<Byte> pixels, long width, long height, size_t bytesPerPixel) {
  const std::optional<size_t> size = PixelBytes(width, height, bytesPerPixel);
  if (!size || *size > pixels.size()) throw COleException(E_INVALIDARG);
  return pixels.first(*size);
}

}  // namespace

long CTamsoSize::GetWidth() const { return Get<long>(m_width); }
long CTamsoSize::GetHeight() const { return Get<long>(m_height); }

std::unique_ptr<CTamsoSize> CTamsoResolution::GetSize() const { return Get<CTamsoSize>(m_size); }
double CTamsoResolution::GetAspectRatio() const { return Get<double>(m_aspectRatio); }

long CTamsoKeyFrame::GetFrame() const { return Get<long>(m_frame); }

long CTamsoKeyFrames::GetCount() const { return Get<long>(m_count); }
std::unique_ptr<CTamsoKeyFrame> CTamsoKeyFrames::KeyFrame(long index) const {
  return Call<CTamsoKeyFrame>(m_keyFrame, index);
}

COleVariant CTamsoProperties::GetValue(const std::string& name) const { return Get<COleVariant>(m_value, name); }
void CTamsoProperties::SetValue(const std::string& name, const COleVariant& value) { Put(m_value, name, value); }

std::optional<std::string> CTamsoProperties::GetValueString(const std::string& name) const {
  const COleVariant value = GetValue(name);
  std::string text;
  if (!GuardQuietly([&] { text = value.To<std::string>(); }) || text == "???") return std::nullopt;
  return text;
}

bool CTamsoImage::Save(const std::string& path, const std::string& options) {
  return Call<bool>(m_save, path, options);
}

HostPixels CTamsoImage::GetImageData() const {
  constexpr long kUnanswered = 1234;
  COleVariant address(kUnanswered), width, height;
  Call(m_getImageData, &address, &width, &height);

  // Addresses cross in 32 bits, and those of a large-address host look negative.
  const auto start = static_cast<uint32_t>(address.To<unsigned long>());
  const HostPixels size{{}, width.To<long>(), height.To<long>()};
  const std::optional<size_t> count = PixelBytes(size.width, size.height, 4);
  if (start == 0 || start == kUnanswered || count.value_or(0) == 0) return {};
  return {{reinterpret_cast<const uint8_t*>(uintptr_t{start}), *count}, size.width, size.height};
}

void CTamsoImage::FromRGBA(ByteSpan pixels, long width, long height, const std::string& format) {
  Call(m_fromRGBA, COleVariant(PixelBlock(pixels, width, height, format.empty() ? 4 : format.size())), width, height,
       format.empty() ? COleVariant() : COleVariant(format));
}

std::unique_ptr<CTamsoImage> CTamsoElement::GetImage() const { return Get<CTamsoImage>(m_image); }
std::unique_ptr<CTamsoImage> CTamsoElement::GetRGBAImage() const { return Get<CTamsoImage>(m_rgbaImage); }

long CTamsoObject::GetType() const { return Get<long>(m_type); }
std::string CTamsoObject::GetName() const { return Get<std::string>(m_name); }
void CTamsoObject::SetName(const std::string& name) { Put(m_name, name); }
std::unique_ptr<CTamsoProperties> CTamsoObject::Properties(const std::string& set) const {
  return Call<CTamsoProperties>(m_properties, set);
}
std::unique_ptr<CTamsoElement> CTamsoObject::Element(long index) const { return Call<CTamsoElement>(m_element, index); }
std::unique_ptr<CTamsoKeyFrames> CTamsoObject::GetKeyFrames() const { return Get<CTamsoKeyFrames>(m_keyFrames); }
long CTamsoObject::GetChildCount() const { return Get<long>(m_childCount); }
std::unique_ptr<CTamsoObject> CTamsoObject::GetChild(long index) const { return Call<CTamsoObject>(m_getChild, index); }
void CTamsoObject::SetInTime(long frame) { Put(m_inTime, frame); }
void CTamsoObject::SetOutTime(long frame) { Put(m_outTime, frame); }
void CTamsoObject::Delete() { Call(m_delete); }

std::unique_ptr<CTamsoProperties> CTamsoObject::ClipProperties() const {
  return GetType() == kPluginObjectType ? Properties(kQualifiedPropertySet) : nullptr;
}

long CTamsoScene::GetNodeCount() const { return Get<long>(m_nodeCount); }
std::unique_ptr<CTamsoObject> CTamsoScene::Node(long index) const { return Call<CTamsoObject>(m_node, index); }
std::unique_ptr<CTamsoResolution> CTamsoScene::GetResolution() const { return Get<CTamsoResolution>(m_resolution); }
std::unique_ptr<CTamsoElement> CTamsoScene::GetBackground() const { return Get<CTamsoElement>(m_background); }
std::unique_ptr<CTamsoObject> CTamsoScene::GetActiveObject() const { return Get<CTamsoObject>(m_activeObject); }
long CTamsoScene::GetCurrentFrame() const { return Get<long>(m_currentFrame); }
bool CTamsoScene::GetIsAnimation() const { return Get<bool>(m_isAnimation); }

void CTamsoScene::ProxyBasedPrimitive(const std::string& name, const std::string& progId, const std::string& kind) {
  Call(m_proxyBasedPrimitive, name, progId, kind);
}

void CTamsoScene::ImportFile(ImportKind kind, const std::string& path) {
  Call(m_importFile, static_cast<short>(kind), path);
}

void CTamsoScene::SetBackgroundRGBA(long width, long height, const std::string& format, std::span<uint8_t> pixels,
                                    bool option) {
  // A frame at a time while the operator scrubs: the host only reads the block during the call.
  const std::span<uint8_t> block = PixelBlock(pixels, width, height, format.size());
  Call(m_setBackgroundRGBA, width, height, format, COleVariant::Lending(block), option);
}

void CTamsoScene::Select(const std::string& name, bool first, bool second, bool third) {
  Call(m_select, name, first + 2 * second + 4 * third);
}

std::unique_ptr<CTamsoImage> CTamsoScene::BackgroundImage() const {
  const auto background = GetBackground();
  return background ? background->GetImage() : nullptr;
}

std::unique_ptr<CTamsoScene> CTamsoCanvas::GetScene() const { return Get<CTamsoScene>(m_scene); }
std::string CTamsoCanvas::GetCurrentMessage() const { return Get<std::string>(m_currentMessage); }

std::string CTamsoCanvas::GetDocumentBeingSaved() const {
  return m_documentBeingSaved.IsMissing() ? GetCurrentMessage() : Get<std::string>(m_documentBeingSaved);
}

void CTamsoCanvas::SetFrame(long frame) { Call(m_setFrame, frame); }
long CTamsoCanvas::GetFrame() const { return Call<long>(m_getFrame); }
long CTamsoCanvas::GetFrameCount() const { return Get<long>(m_frameCount); }
void CTamsoCanvas::SetResolution(long width, long height) { Call(m_setResolution, width, height); }
void CTamsoCanvas::SetPixelAspect(double aspect) { Call(m_setPixelAspect, aspect); }
void CTamsoCanvas::Update() { Call(m_update); }

std::unique_ptr<CTamsoObject> CTamsoDrawList::GetNode() const { return Get<CTamsoObject>(m_node); }
long CTamsoDrawList::GetFrameBuffer() const { return Get<long>(m_frameBuffer); }
