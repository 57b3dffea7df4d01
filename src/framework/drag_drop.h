#pragma once

#include <map>

#include "framework/window.h"

// What is being dragged, for the length of one call.
class COleDataObject {
 public:
  explicit COleDataObject(IDataObject* data) : m_data(data) {}

  IDataObject* Get() const { return m_data.Get(); }
  bool IsDataAvailable(CLIPFORMAT format) const;
  std::optional<Bytes> GetGlobalData(CLIPFORMAT format) const;

 private:
  ComPtr<IDataObject> m_data;
};

// Receives the drags over one window. Points are in screen coordinates.
class COleDropTarget {
 public:
  COleDropTarget();
  COleDropTarget(const COleDropTarget&) = delete;
  virtual ~COleDropTarget();

  // Revoke belongs in the window's WM_DESTROY.
  bool Register(CWnd& window);
  void Revoke();

 protected:
  virtual DWORD OnDragEnter(const COleDataObject& data, POINT point) { return OnDragOver(data, point); }
  virtual DWORD OnDragOver(const COleDataObject& data, POINT point) = 0;
  virtual void OnDragLeave() {}
  // Called only when OnDragOver accepts the drag. True tells the source that the effect was carried out.
  virtual bool OnDrop(const COleDataObject& data, POINT point) = 0;

 private:
  class Receiver;
  ComPtr<Receiver> m_receiver;
  HWND m_window = nullptr;
};

// Offers blocks of global memory in a drag.
class COleDataSource {
 public:
  void CacheGlobalData(CLIPFORMAT format, Bytes bytes) { m_blocks[format] = std::move(bytes); }
  // Runs the drag and gives the effect that the target reported.
  DWORD DoDragDrop(DWORD allowedEffects) const;

 private:
  std::map<CLIPFORMAT, Bytes> m_blocks;
};
