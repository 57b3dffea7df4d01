#pragma once

#include <shlobj.h>

#include "framework/drag_drop.h"

// Takes files as a copy, from everyone but a message list.
class FileDropTarget final : public COleDropTarget {
 public:
  // Gets the dropped-file list, and answers whether the files were copied.
  using CopyIn = std::function<bool(ByteSpan)>;

  FileDropTarget(const CWnd& window, CopyIn copyIn) : m_window(window), m_copyIn(std::move(copyIn)) {}

 private:
  DWORD OnDragEnter(const COleDataObject& data, POINT point) override;
  DWORD OnDragOver(const COleDataObject& data, POINT point) override;
  void OnDragLeave() override;
  bool OnDrop(const COleDataObject& data, POINT point) override;

  const CWnd& m_window;
  const CopyIn m_copyIn;
  // Null when the shell has none.
  const ComPtr<IDropTargetHelper> m_dragImages = CreateInstance<IDropTargetHelper>(CLSID_DragDropHelper);
};
