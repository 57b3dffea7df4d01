// The shell's namespace and its folder picker.
#pragma once

#include <shlobj.h>

#include <functional>
#include <optional>
#include <string>

#include "framework/com.h"

using UniqueItemId = UniqueTaskMemory<LPITEMIDLIST>;

// An entry of a shell folder. Only its attributes are known at once; the rest is asked for when it is wanted.
class ShellItem {
 public:
  ShellItem(ComPtr<IShellFolder> parent, UniqueItemId id, SFGAOF wantedAttributes);

  bool Has(SFGAOF anyOf) const { return m_attributes & anyOf; }
  bool IsFolder() const { return Has(SFGAO_FOLDER); }

  std::string DisplayName() const { return Name(SHGDN_NORMAL); }
  // The full path: C:\Data for a folder, but with the backslash for a drive.
  std::string ParsingName() const { return Name(SHGDN_FORPARSING); }

  // The item's own 16-pixel icon, if it has one. Lists use the cheaper GetLocalFileIcon.
  UniqueIcon ExtractSmallIcon() const;

 private:
  std::string Name(SHGDNF form) const;

  ComPtr<IShellFolder> m_parent;
  UniqueItemId m_id;
  SFGAOF m_attributes;
};

inline constexpr SFGAOF kAnyShellItem = ~SFGAOF{0};

// Visits the folders and files, hidden ones too, that have one of the mask's attributes: SFGAO_FILESYSTEM, _FOLDER,
// _HASSUBFOLDER, _REMOVABLE or _FILESYSANCESTOR. The visitor may move the item away; when it answers false the walk
// ends, and that item is not counted. A null folder is empty.
int EnumShellFolder(const ComPtr<IShellFolder>& folder, SFGAOF mask, const std::function<bool(ShellItem&)>& visit = {});

// Null on failure.
ComPtr<IShellFolder> BindMyComputer();
ComPtr<IShellFolder> BindShellFolder(const std::string& path);

bool IsShellFolder(const std::string& path);
bool HasShellSubfolders(const std::string& path);

// Frees the wide text that the record may hold.
std::string StrRetToText(LPCITEMIDLIST id, STRRET& name);

// Nothing when the operator cancels. An empty root is the desktop.
std::optional<std::string> BrowseForFolder(const std::string& title, HWND owner, const std::string& root = {},
                                           const std::string& initialFolder = {});

// In registry form.
std::string NewGuidString();
