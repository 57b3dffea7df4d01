#pragma once

#include <windows.h>
#include <commdlg.h>

#include <optional>
#include <string>
#include <vector>

// The name is taken by a function of ours in path.h.
#undef GetFileTitle

// The system's dialog for opening or saving one file.
class CFileDialog {
 public:
  enum class Purpose { kOpen, kSave };
  struct FileType {
    std::string description;  // "TGA Files (*.tga)"
    std::string extension;    // ".tga"
  };

  CFileDialog(Purpose purpose, std::vector<FileType> types, DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  virtual ~CFileDialog() = default;

  void SetTitle(std::string title) { m_title = std::move(title); }
  // Lets the dialog add the chosen type's extension to a name that has none.
  void AddDefaultExtension() { m_addExtension = true; }

  // The chosen path. The process's current folder stays what it was: it is the host's.
  std::optional<std::string> DoModal(HWND owner);
  const FileType& ChosenType() const;

 protected:
  virtual void OnTypeChange() {}
  // The file-name box, while the dialog runs.
  std::string GetNameText() const;
  void SetNameText(const std::string& text);

 private:
  static UINT_PTR CALLBACK HookProc(HWND hook, UINT message, WPARAM, LPARAM lParam);
  std::string FilterText() const;
  HWND NameBox() const;

  const Purpose m_purpose;
  const std::vector<FileType> m_types;
  const DWORD m_flags;
  std::string m_title;
  bool m_addExtension = false;
  DWORD m_typeNumber = 1;
  HWND m_dialog = nullptr;
};
