#pragma once

#include "framework/ole_control.h"

// The property editor that the host offers for its global light: a second way to the options dialog.
class CEditor final : public COleControl {
 public:
  CEditor();

 private:
  long Execute(const ComPtr<IDispatch>& tamsoObject, const ComPtr<IDispatch>& propertyObject);
  void OnDraw(HDC dc, const RECT& bounds) override;
};
