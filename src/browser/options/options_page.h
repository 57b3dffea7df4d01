#pragma once

#include "framework/dialog.h"

// One tab of the options dialog.
class COptionsPage : public CDialog {
 public:
  bool CreateIn(const CWnd& dialog) {
    SetParentWindow(dialog.Handle());
    return CreateModeless();
  }

  // Called when the dialog is confirmed.
  virtual void Apply() {}

 protected:
  explicit COptionsPage(UINT resource) : CDialog(resource) {}

 private:
  // OK and Cancel are the whole dialog's; a page would only destroy itself.
  void OnOK() final {}
  void OnCancel() final {}
};
