// The small windows that go with a still's transfer.
#pragma once

#include "framework/dialog.h"
#include "framework/file_dialog.h"

// A modeless window that stands for a transfer under way. The object serves one transfer after another.
class CTransferNotice : public CDialog {
 public:
  CTransferNotice(UINT resource, std::function<void()> cancel) : CDialog(resource), m_cancel(std::move(cancel)) {}

  // Does nothing when it is open.
  void Open(const CWnd& owner);

 private:
  void OnOK() override {}
  void OnCancel() override { m_cancel(); }

  const std::function<void()> m_cancel;
};

class CGetFileDialog final : public CTransferNotice {
 public:
  explicit CGetFileDialog(std::function<void()> cancel);
  void SetProgress(size_t received, size_t expected);
};

class CPutFileDialog final : public CTransferNotice {
 public:
  explicit CPutFileDialog(std::function<void()> cancel);
  void SetName(const char* name);
};

class CSaveAsDialog final : public CFileDialog {
 public:
  CSaveAsDialog();

 private:
  void OnTypeChange() override;
};
