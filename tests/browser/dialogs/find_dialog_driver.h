/*
 * Lets a test act on the find dialog while DoModal is blocking, by posting itself a message that
 * the dialog's own loop delivers.
 */
#pragma once

#include "browser/dialogs/find_message_dialog.h"
#include "resources/resource.h"

// Runs the dialog, and a script inside its modal loop.
class FindDialogDriver : public CWnd {
 public:
  explicit FindDialogDriver(const std::string& folder) : dialog(folder) {
    BindMessage(WM_APP, &FindDialogDriver::OnScript);
    Create(HWND_MESSAGE);
  }

  void Run(const std::function<void()>& script) {
    Later([&] {
      script();
      dialog.EndDialog(IDOK);
    });
    dialog.DoModal();
  }
  // When messages are next let through.
  void Later(std::function<void()> script) {
    // There is a single slot: a second call before delivery replaces the waiting script.
    m_script = std::move(script);
    Post(WM_APP);
  }

  void Press(int button) { dialog.Send(WM_COMMAND, button); }
  HWND Item(int id) const { return GetDlgItem(dialog.Handle(), id); }
  CListCtrl& List() const { return static_cast<CListCtrl&>(*FromHandle(Item(IDC_FIND_RESULTS))); }

  CFindMessageDialog dialog;

 private:
  // Empties the slot before the call, so a running script may itself use Later.
  void OnScript() { std::exchange(m_script, nullptr)(); }

  std::function<void()> m_script;
};
