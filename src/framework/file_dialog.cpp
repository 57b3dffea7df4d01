#include "framework/file_dialog.h"

#include <dlgs.h>

#include <algorithm>

#include "framework/error.h"
#include "framework/scope.h"
#include "framework/window.h"

CFileDialog::CFileDialog(Purpose purpose, std::vector<FileType> types, DWORD flags)
    : m_purpose(purpose), m_types(std::move(types)), m_flags(flags) {}

std::optional<std::string> CFileDialog::DoModal(HWND owner) {
  char folder[MAX_PATH] = "";
  GetCurrentDirectory(sizeof folder, folder);
  const ScopeExit restoreFolder([&folder] { SetCurrentDirectory(folder); });

  char path[MAX_PATH] = "";
  const std::string filter = FilterText();
  OPENFILENAME request{.lStructSize = sizeof request,
                       .hwndOwner = GetAncestor(owner, GA_ROOT),
                       .lpstrFilter = filter.c_str(),
                       .nFilterIndex = m_typeNumber,
                       .lpstrFile = path,
                       .nMaxFile = sizeof path,
                       .lpstrTitle = m_title.empty() ? nullptr : m_title.c_str(),
                       .Flags = m_flags | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING,
                       .lpstrDefExt = m_addExtension ? ChosenType().extension.c_str() + 1 : nullptr,
                       .lCustData = PackParameter(this),
                       .lpfnHook = HookProc};
  if (!(m_purpose == Purpose::kOpen ? GetOpenFileName(&request) : GetSaveFileName(&request))) return std::nullopt;
  m_typeNumber = request.nFilterIndex;
  return path;
}

const CFileDialog::FileType& CFileDialog::ChosenType() const {
  return m_types[std::clamp<size_t>(m_typeNumber, 1, m_types.size()) - 1];
}

std::string CFileDialog::FilterText() const {
  std::string filter;
  for (const FileType& type : m_types) filter += type.description + '\0' + '*' + type.extension + '\0';
  return filter;
}

UINT_PTR CALLBACK CFileDialog::HookProc(HWND hook, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY || UnpackParameter<const NMHDR&>(lParam).code != CDN_TYPECHANGE) return 0;
  const OPENFILENAME& request = *UnpackParameter<const OFNOTIFY&>(lParam).lpOFN;
  CFileDialog& dialog = UnpackParameter<CFileDialog&>(request.lCustData);
  dialog.m_dialog = GetParent(hook);
  dialog.m_typeNumber = request.nFilterIndex;
  GuardQuietly([&dialog] { dialog.OnTypeChange(); });
  return 0;
}

// A combo box or a plain edit, depending on the system's version.
HWND CFileDialog::NameBox() const {
  const HWND combo = GetDlgItem(m_dialog, cmb13);
  return combo ? combo : GetDlgItem(m_dialog, edt1);
}

std::string CFileDialog::GetNameText() const { return GetWindowString(NameBox()); }

void CFileDialog::SetNameText(const std::string& text) { SetWindowText(NameBox(), text.c_str()); }
