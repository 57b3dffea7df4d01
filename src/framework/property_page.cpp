#include "framework/property_page.h"

#include <shlwapi.h>

#include "framework/ansi.h"
#include "framework/error.h"

namespace {

// The size in pixels depends on the dialog's font, so only a real window can tell it.
SIZE MeasureChildDialog(UINT resource) {
  CDialog sample(resource, GetDesktopWindow());
  sample.CreateModeless();
  const RECT client = sample.ClientRect();
  return {client.right, client.bottom};
}

}  // namespace

STDMETHODIMP COlePropertyPage::Activate(HWND parent, const RECT* rect, BOOL) {
  if (Handle()) return E_UNEXPECTED;
  if (!rect) return E_POINTER;
  SetParentWindow(parent);
  return CreateModeless() ? Move(rect) : E_FAIL;
}

STDMETHODIMP COlePropertyPage::Deactivate() {
  DestroyWindow();
  return S_OK;
}

STDMETHODIMP COlePropertyPage::GetPageInfo(PROPPAGEINFO* info) {
  if (!info) return E_POINTER;
  return GuardCom([&] {
    *info = {.cb = sizeof *info, .size = MeasureChildDialog(m_dialog)};
    return SHStrDupA(LoadResourceString(m_caption).c_str(), &info->pszTitle);
  });
}

STDMETHODIMP COlePropertyPage::Show(UINT command) {
  ShowWindow(Handle(), command);
  return Handle() ? S_OK : E_UNEXPECTED;
}

STDMETHODIMP COlePropertyPage::Move(const RECT* rect) {
  if (!rect) return E_POINTER;
  CWnd::Move(*rect);
  return Handle() ? S_OK : E_UNEXPECTED;
}
