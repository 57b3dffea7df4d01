#include "framework/dialog.h"

#include <algorithm>

#include "framework/error.h"

namespace {

bool IsChild(HWND window) { return GetWindowLong(window, GWL_STYLE) & WS_CHILD; }

RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor{sizeof monitor};
  GetMonitorInfo(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
  return monitor.rcWork;
}

int CenterWithin(int length, int aroundStart, int aroundEnd, int limitStart, int limitEnd) {
  return std::max(limitStart, std::min((aroundStart + aroundEnd - length) / 2, limitEnd - length));
}

}  // namespace

CDialog::CDialog(UINT resource, HWND parent) : m_resource(resource), m_parent(parent) {
  BindCommand(IDOK, &CDialog::OnOK);
  BindCommand(IDCANCEL, &CDialog::OnCancel);
}

HWND CDialog::Owner() const { return IsWindow(m_parent) ? m_parent : GetActiveWindow(); }

int CDialog::DoModal() {
  const CallFrame frame(*this);
  m_modal = true;
  m_orphaned = false;
  const INT_PTR result = DialogBoxParam(ModuleInstance(), MAKEINTRESOURCE(m_resource), GetAncestor(Owner(), GA_ROOT),
                                        DialogProc, PackParameter(this));
  return result > 0 ? static_cast<int>(result) : IDCANCEL;
}

bool CDialog::CreateModeless() {
  const CallFrame frame(*this);
  m_modal = false;
  CreateDialogParam(ModuleInstance(), MAKEINTRESOURCE(m_resource), Owner(), DialogProc, PackParameter(this));
  return Handle() != nullptr;
}

void CDialog::EndDialog(int result) {
  if (m_modal)
    ::EndDialog(Handle(), result);
  else
    DestroyWindow();
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM, LPARAM self) {
  if (message != WM_INITDIALOG) return FALSE;
  CDialog& dialog = UnpackParameter<CDialog&>(self);
  const HWND focus = GetFocus();
  try {
    dialog.Initialize(window);
  } catch (...) {
    ReportCurrentException(window);
    dialog.EndDialog(IDCANCEL);
  }
  // The system gives the focus to the first control, unless the dialog has chosen another.
  return GetFocus() == focus;
}

void CDialog::Initialize(HWND window) {
  Adopt(window);
  if (!IsChild(window)) {
    CenterWindow();
    if (!m_modal) EnablePreTranslation();
  }
  OnInitDialog();
}

void CDialog::OnCallerDestroyed() {
  if (!m_modal) return;
  m_orphaned = true;
  EndDialog(IDCANCEL);
  Post(WM_NULL);  // wakes the modal loop
}

bool CDialog::PreTranslateMessage(MSG& message) { return IsDialogMessage(Handle(), &message); }

RECT CDialog::ItemRect(int id) const {
  RECT rect{};
  GetWindowRect(Item(id), &rect);
  MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void CDialog::EnableItem(int id, bool enable) {
  if (!enable && GetFocus() == Item(id)) Send(WM_NEXTDLGCTL);
  EnableWindow(Item(id), enable);
}

int CDialog::GetRadio(std::initializer_list<int> ids) const {
  const auto chosen = std::ranges::find_if(ids, [this](int id) { return IsChecked(id); });
  return chosen == ids.end() ? -1 : static_cast<int>(chosen - ids.begin());
}

void CDialog::SetRadio(std::initializer_list<int> ids, int index) {
  for (const int id : ids) SetChecked(id, index-- == 0);
}

void CDialog::CenterWindow() {
  const HWND owner = GetWindow(Handle(), GW_OWNER);
  const RECT screen = WorkAreaOf(owner);
  RECT around = screen;
  if (IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);
  RECT own{};
  GetWindowRect(Handle(), &own);
  SetWindowPos(Handle(), nullptr, CenterWithin(Width(own), around.left, around.right, screen.left, screen.right),
               CenterWithin(Height(own), around.top, around.bottom, screen.top, screen.bottom), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
