#pragma once

#include <ocidl.h>

#include "framework/dialog.h"

// A property page that shows its dialog and has nothing to apply.
class COlePropertyPage : public ComObject<IPropertyPage>, private CDialog {
 public:
  STDMETHODIMP SetPageSite(IPropertyPageSite*) override { return S_OK; }
  STDMETHODIMP Activate(HWND parent, const RECT* rect, BOOL) override;
  STDMETHODIMP Deactivate() override;
  STDMETHODIMP GetPageInfo(PROPPAGEINFO* info) override;
  STDMETHODIMP SetObjects(ULONG, IUnknown**) override { return S_OK; }
  STDMETHODIMP Show(UINT command) override;
  STDMETHODIMP Move(const RECT* rect) override;
  STDMETHODIMP IsPageDirty() override { return S_FALSE; }
  STDMETHODIMP Apply() override { return S_OK; }
  STDMETHODIMP Help(LPCOLESTR) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(MSG*) override { return S_FALSE; }

 protected:
  COlePropertyPage(UINT dialog, UINT caption) : CDialog(dialog), m_dialog(dialog), m_caption(caption) {}

 private:
  // OK and Cancel are the property sheet's.
  void OnOK() override {}
  void OnCancel() override {}

  const UINT m_dialog;
  const UINT m_caption;
};
