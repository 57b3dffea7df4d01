#pragma once

#include "framework/dialog.h"
#include "module/host/application.h"

// Fills the browser control, and owns the document and the frame.
class CQuorvaneDialog final : public CDialog {
 public:
  CQuorvaneDialog(const CWnd& control, const CTamsoApplication& application);

  void RestoreFrameState() {}
  void UpdateThumbnail(const std::string&) {}
};
