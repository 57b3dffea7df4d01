// The commands that work through the host's canvas.
#pragma once

#include "browser/document/browser_document.h"
#include "browser/list/list_selection.h"

class CanvasCommands {
 public:
  CanvasCommands(CQuorvaneDoc& document, IListSelection& list) : m_document(document), m_list(list) {}

  // Carries out a command of the list's menu; false when it is not one of these.
  bool Run(UINT command);

 private:
  void OnMakeThumbnails();
  void OnSaveCanvas();
  void OnExtractGraphics();
  void OnSetClipToBackground();

  CQuorvaneDoc& m_document;
  IListSelection& m_list;
};
