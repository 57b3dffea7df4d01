#include "module/editor.h"

#include "browser/options/options_dialog.h"
#include "framework/error.h"
#include "host/application.h"
#include "module/classes.h"

CEditor::CEditor() : COleControl(kEditorClass) { AddMethod(1, L"Execute", &CEditor::Execute); }

long CEditor::Execute(const ComPtr<IDispatch>& tamsoObject, const ComPtr<IDispatch>&) {
  if (!tamsoObject) throw COleException(E_POINTER);
  CTamsoApplication application(tamsoObject);
  // Options that no plug-in has loaded yet are loaded through this host; a host that fails raises to the caller.
  COptionsDialog(*this, application).Run();
  return 0;
}

// Seen only in a container's design mode.
void CEditor::OnDraw(HDC dc, const RECT& bounds) {
  FillRect(dc, &bounds, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  Ellipse(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
}
