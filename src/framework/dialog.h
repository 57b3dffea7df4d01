#pragma once

#include <string>

#include "framework/window.h"

// A dialog from the module's resources. A modal one is cancelled when the window whose handler opened it is destroyed.
class CDialog : public CWnd {
 public:
  // Without a parent the dialog belongs to the thread's active window.
  explicit CDialog(UINT resource, HWND parent = nullptr);
  CDialog(UINT resource, const CWnd& parent) : CDialog(resource, parent.Handle()) {}

  // IDOK, IDCANCEL or what was given to EndDialog. A dialog that cannot be made counts as cancelled.
  int DoModal();
  bool CreateModeless();
  // Ends a modal dialog; destroys a modeless one.
  void EndDialog(int result);
  // Whether the window whose handler opened this modal dialog has been destroyed. The dialog then closes as soon as the
  // handlers on the stack return, and has nobody left to ask or to tell.
  bool IsOrphaned() const { return m_orphaned; }

 protected:
  // An exception from here is reported and cancels the dialog.
  virtual void OnInitDialog() {}
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }

  bool PreTranslateMessage(MSG& message) override;
  void OnCallerDestroyed() override;
  void SetParentWindow(HWND parent) { m_parent = parent; }

  HWND Item(int id) const { return GetDlgItem(Handle(), id); }
  // In the dialog's client coordinates.
  RECT ItemRect(int id) const;
  std::string GetItemText(int id) const { return GetWindowString(Item(id)); }
  void SetItemText(int id, const std::string& text) { SetWindowText(Item(id), text.c_str()); }
  void ShowItem(int id, bool show) { ShowWindow(Item(id), show ? SW_SHOW : SW_HIDE); }
  // Moves the focus on first when the control has it; the keyboard would go dead otherwise.
  void EnableItem(int id, bool enable);
  void FocusItem(int id) { Send(WM_NEXTDLGCTL, Item(id), TRUE); }

  bool IsChecked(int id) const { return IsDlgButtonChecked(Handle(), id) == BST_CHECKED; }
  void SetChecked(int id, bool checked) { CheckDlgButton(Handle(), id, checked ? BST_CHECKED : BST_UNCHECKED); }
  // The place of the chosen radio button in the list, or -1.
  int GetRadio(std::initializer_list<int> ids) const;
  void SetRadio(std::initializer_list<int> ids, int index);

  // Over the window that owns the dialog, kept within that window's screen.
  void CenterWindow();

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM, LPARAM self);
  void Initialize(HWND window);
  HWND Owner() const;

  const UINT m_resource;
  HWND m_parent;
  bool m_modal = false;
  bool m_orphaned = false;
};
