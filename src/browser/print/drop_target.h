#pragma once

#include <vector>

#include "browser/print/drag_data.h"
#include "framework/drag_drop.h"

struct CBrowserDropFormat {
  CLIPFORMAT id;
  DropKind kind;
};

// A target for the host's own drags, which reports to an owner window.
class CBrowserDropTarget : public COleDropTarget {
 public:
  void AddFormat(DropKind kind);
  void SetOwner(const CWnd& owner) { m_owner = &owner; }

 protected:
  std::vector<CBrowserDropFormat> m_formats;
  const CWnd* m_owner = nullptr;
};

// Sends its owner WM_DROP_BITMAP for a bitmap or a still and WM_DROP_MESSAGE for a message; lParam points to the path,
// a std::string. Any program can offer the host's formats with any address, so drags from elsewhere are refused.
class CGLViewBitmapDropTarget final : public CBrowserDropTarget {
 private:
  struct DroppedFile {
    DropKind kind;
    std::string path;
  };

  DWORD OnDragEnter(const COleDataObject& data, POINT point) override;
  DWORD OnDragOver(const COleDataObject& data, POINT point) override;
  void OnDragLeave() override { m_beganHere = false; }
  bool OnDrop(const COleDataObject& data, POINT point) override;

  std::vector<DroppedFile> ReadDroppedFiles(const COleDataObject& data) const;

  bool m_beganHere = false;
};
