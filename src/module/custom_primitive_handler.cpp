/*
 * On a Render call, puts the clip's picture for the requested frame behind the scene of a frame
 * buffer at rest. The call is a chain of lookups, from scene to node, properties, path, size and
 * picture, and the first that yields nothing ends it quietly. A property on the object remembers
 * the last delivered frame, so a repeated call for it costs no second grab.
 */
#include "module/custom_primitive_handler.h"

#include "framework/text.h"
#include "media/clips/scene_background.h"
#include "options/options.h"
#include "resources/names.h"

namespace {

// The object's clip, unless that frame of it has been delivered already.
std::optional<std::string> ClipToRender(const CTamsoProperties& properties, long frame) {
  const std::optional<std::string> path = properties.GetValueString(kFileNameProperty);
  const std::optional<std::string> last = path ? properties.GetValueString(kLastRenderProperty) : std::nullopt;
  // An absent property stops the render, while an empty one lets any frame through. With "12"
  // stored, frame 12 is skipped and frame 13 gives the path.
  if (!last || (!last->empty() && LeadingInteger(*last) == frame)) return std::nullopt;
  return path;
}

}  // namespace

CCustomPrimitiveHandler::CCustomPrimitiveHandler(IDispatch* application, IDispatch* drawList)
    : m_application(ComPtr(application)), m_drawList(ComPtr(drawList)) {
  AddMethod(1, L"Render", &CCustomPrimitiveHandler::Render);
  AddMethod(2, L"Enable", &CCustomPrimitiveHandler::Enable);
  AddMethod(3, L"SetGLRenderState", &CCustomPrimitiveHandler::SetGLRenderState);
  AddMethod(4, L"Transform", &CCustomPrimitiveHandler::Transform);
}

void CCustomPrimitiveHandler::Render(Unused, long frame, Unused) {
  const RenderOptions options = PublishedRenderOptions();
  const auto scene = SceneAtRest();
  const auto node = scene ? m_drawList.GetNode() : nullptr;
  const auto properties = node ? node->ClipProperties() : nullptr;
  const std::optional<std::string> path = properties ? ClipToRender(*properties, frame) : std::nullopt;
  const std::optional<imagekit::Size> size = path ? SceneSize(*scene) : std::nullopt;
  std::optional<imagekit::Image> picture =
      size ? m_clip.Grab(*path, options.LoadMatteFile, static_cast<int>(frame), *size) : std::nullopt;
  if (!picture) return;
  SetSceneBackground(*scene, *picture, FileAlpha::kKept, options.Use1To1ForGraphicsImport);
  m_clip.GiveBack(std::move(*picture));
  // Written last, so a frame whose grab failed or raised is tried again at the next call.
  properties->SetValue(kLastRenderProperty, COleVariant(std::to_string(frame)));
}

// Null while the frame buffer plays.
std::unique_ptr<CTamsoScene> CCustomPrimitiveHandler::SceneAtRest() const {
  const long frameBuffer = m_drawList.GetFrameBuffer();
  return m_application.FrameBufferPlaying(frameBuffer) ? nullptr : m_application.FrameBufferScene(frameBuffer);
}
