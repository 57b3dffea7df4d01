#pragma once

#include "framework/command_target.h"
#include "host/application.h"
#include "module/background_clip.h"

// Gives a frame buffer's scene the frames of one background-clip object. The host owns it and calls it on any thread;
// it needs neither a window nor an open browser.
class CCustomPrimitiveHandler final : public ComObject<CCmdTarget> {
 public:
  CCustomPrimitiveHandler(IDispatch* application, IDispatch* drawList);

 private:
  ~CCustomPrimitiveHandler() override = default;

  void Render(Unused, long frame, Unused);
  void Enable(Unused) {}
  void SetGLRenderState(Unused, Unused) {}
  void Transform(Unused, Unused, Unused) {}

  std::unique_ptr<CTamsoScene> SceneAtRest() const;

  const CTamsoApplication m_application;
  const CTamsoDrawList m_drawList;
  // Its thread keeps the module loaded for as long as the host may call the handler.
  BackgroundClip m_clip;
};
