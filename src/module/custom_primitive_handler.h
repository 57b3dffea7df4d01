#pragma once

#include "framework/command_target.h"
#include "framework/thread.h"
#include "module/host/application.h"

// Gives a frame buffer's scene the frames of one background-clip object. The host owns it and calls it on any thread;
// it needs neither a window nor an open browser.
class CCustomPrimitiveHandler final : public ComObject<CCmdTarget> {
 public:
  CCustomPrimitiveHandler(IDispatch* application, IDispatch* drawList);

 private:
  ~CCustomPrimitiveHandler() override;

  void Render(Unused, long frame, Unused);
  void Enable(Unused) {}
  void SetGLRenderState(Unused, Unused) {}
  void Transform(Unused, Unused, Unused) {}

  std::unique_ptr<CTamsoScene> SceneAtRest() const;

  const CTamsoApplication m_application;
  const CTamsoDrawList m_drawList;
  // Shared with the handler's thread, which nobody waits for: the host may hold any lock while it releases us.
  const std::shared_ptr<CEvent> m_released = std::make_shared<CEvent>();
};
