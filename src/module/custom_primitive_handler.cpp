#include "module/custom_primitive_handler.h"

#include "framework/text.h"
#include "media/clips/clip_names.h"
#include "media/clips/scene_background.h"
#include "module/options/options.h"
#include "resources/names.h"

namespace {

// The object's clip, unless that frame of it has been delivered already.
std::optional<std::string> ClipToRender(const CTamsoProperties& properties, long frame) {
  const std::optional<std::string> path = properties.GetValueString(kFileNameProperty);
  const std::optional<std::string> last = path ? properties.GetValueString(kLastRenderProperty) : std::nullopt;
  if (!last || (!last->empty() && LeadingInteger(*last) == frame)) return std::nullopt;
  return path;
}

// Nothing stays open between two renders, so the operator is free to replace the clip.
std::optional<imagekit::Image> GrabClipFrame(const std::string& path, long frame, const CTamsoScene& scene) {
  ClipPlayer matte, clip;
  if (!clip.OpenFile(path)) return std::nullopt;
  const std::optional<std::string> mattePath = g_options.LoadMatteFile ? GetMatteFileName(path, true) : std::nullopt;
  if (mattePath && matte.OpenFile(*mattePath)) clip.SetMatte(&matte);
  clip.SetCurrentFrame(frame);
  return GrabForScene(clip, scene);
}

}  // namespace

CCustomPrimitiveHandler::CCustomPrimitiveHandler(IDispatch* application, IDispatch* drawList)
    : m_application(ComPtr(application)), m_drawList(ComPtr(drawList)) {
  AddMethod(1, L"Render", &CCustomPrimitiveHandler::Render);
  AddMethod(2, L"Enable", &CCustomPrimitiveHandler::Enable);
  AddMethod(3, L"SetGLRenderState", &CCustomPrimitiveHandler::SetGLRenderState);
  AddMethod(4, L"Transform", &CCustomPrimitiveHandler::Transform);
  // The thread has no work. It keeps the module loaded for as long as the host may call the handler.
  StartThread([released = m_released] { WaitForSingleObject(released->Handle(), INFINITE); });
}

CCustomPrimitiveHandler::~CCustomPrimitiveHandler() { m_released->Set(); }

void CCustomPrimitiveHandler::Render(Unused, long frame, Unused) {
  const auto scene = SceneAtRest();
  const auto node = scene ? m_drawList.GetNode() : nullptr;
  const auto properties = node ? node->ClipProperties() : nullptr;
  const std::optional<std::string> path = properties ? ClipToRender(*properties, frame) : std::nullopt;
  std::optional<imagekit::Image> picture = path ? GrabClipFrame(*path, frame, *scene) : std::nullopt;
  if (!picture) return;
  SetSceneBackground(*scene, std::move(*picture), FileAlpha::kKept);
  properties->SetValue(kLastRenderProperty, COleVariant(std::to_string(frame)));
}

// Null while the frame buffer plays.
std::unique_ptr<CTamsoScene> CCustomPrimitiveHandler::SceneAtRest() const {
  const long frameBuffer = m_drawList.GetFrameBuffer();
  return m_application.FrameBufferPlaying(frameBuffer) ? nullptr : m_application.FrameBufferScene(frameBuffer);
}
