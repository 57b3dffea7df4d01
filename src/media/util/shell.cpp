/*
 * Wraps the shell's namespace: a path is parsed into an item identifier, the identifier is bound
 * to a folder, and the folder is walked item by item. A failed step gives null or an empty value,
 * which the next step accepts, so callers need to test only the end result. An identifier has
 * meaning only relative to its parent folder, which is the desktop for parsed paths.
 */
#include "media/util/shell.h"

#include <shellapi.h>

#include "framework/ansi.h"
#include "framework/error.h"

namespace {

constexpr SFGAOF kItemAttributes = SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_REMOVABLE;

ComPtr<IShellFolder> Desktop() {
  ComPtr<IShellFolder> desktop;
  SHGetDesktopFolder(desktop.Put());
  return desktop;
}

ComPtr<IShellFolder> Bind(const ComPtr<IShellFolder>& parent, const UniqueItemId& id) {
  ComPtr<IShellFolder> folder;
  if (parent && id) parent->BindToObject(id.get(), nullptr, IID_IShellFolder, folder.PutVoid());
  return folder;
}

// `attributes` names those to ask for, and receives the answer.
UniqueItemId ParsePath(const std::string& path, ULONG* attributes = nullptr) {
  const ComPtr<IShellFolder> desktop = Desktop();
  if (!desktop || path.empty()) return nullptr;
  UniqueItemId id;
  // ParseDisplayName wants a writable string; the temporary lives until the call is over.
  const HRESULT status = desktop->ParseDisplayName(nullptr, nullptr, ToWide(path).data(), nullptr, Out(id), attributes);
  return SUCCEEDED(status) ? std::move(id) : nullptr;
}

bool PathHasAttribute(const std::string& path, ULONG attribute) {
  ULONG attributes = attribute;
  // The attributes are read only after a successful parse, since until then they still hold the
  // question.
  return ParsePath(path, &attributes) && (attributes & attribute);
}

UniqueItemId NextId(IEnumIDList& items) {
  LPITEMIDLIST id = nullptr;
  // At the end Next answers S_FALSE, which is a success code too, so only S_OK will do.
  return UniqueItemId(items.Next(1, &id, nullptr) == S_OK ? id : nullptr);
}

int CALLBACK OnPickerEvent(HWND picker, UINT event, LPARAM selection, LPARAM initialFolder) {
  char path[MAX_PATH];
  // The initial folder can be selected only once the picker has its window. TRUE says that the
  // value is a path text and not an identifier.
  if (event == BFFM_INITIALIZED && initialFolder) {
    SendMessage(picker, BFFM_SETSELECTION, TRUE, initialFolder);
  } else if (event == BFFM_SELCHANGED && SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(selection), path)) {
    SendMessage(picker, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(path));
  }
  return 0;
}

}  // namespace

// The parent must not be null, as it is called at once and again for every name or icon.
ShellItem::ShellItem(ComPtr<IShellFolder> parent, UniqueItemId id, SFGAOF wantedAttributes)
    : m_parent(std::move(parent)), m_id(std::move(id)), m_attributes(wantedAttributes) {
  LPCITEMIDLIST item = m_id.get();
  // On failure the member could still hold the wanted bits, and Has would then answer true for
  // them.
  if (FAILED(m_parent->GetAttributesOf(1, &item, &m_attributes))) m_attributes = 0;
}

std::string ShellItem::Name(SHGDNF form) const {
  STRRET name{};
  return SUCCEEDED(m_parent->GetDisplayNameOf(m_id.get(), form, &name)) ? StrRetToText(m_id.get(), name) : "";
}

UniqueIcon ShellItem::ExtractSmallIcon() const {
  LPCITEMIDLIST item = m_id.get();
  ComPtr<IExtractIcon> extractor;
  m_parent->GetUIObjectOf(nullptr, 1, &item, IID_IExtractIcon, nullptr, extractor.PutVoid());
  char file[MAX_PATH] = "";
  int index = 0;
  UINT flags = 0;
  if (!extractor || FAILED(extractor->GetIconLocation(0, file, sizeof file, &index, &flags))) return nullptr;

  UniqueIcon largeIcon, smallIcon;
  // The low word asks for a 32-pixel large icon, the high word for a 16-pixel small one.
  extractor->Extract(file, index, Out(largeIcon), Out(smallIcon), MAKELONG(32, 16));
  // An extractor may decline and leave it to the caller to load the icon from the file.
  if (!smallIcon) ExtractIconEx(file, index, Out(smallIcon), nullptr, 1);
  return smallIcon;
}

int EnumShellFolder(const ComPtr<IShellFolder>& folder, SFGAOF mask, const std::function<bool(ShellItem&)>& visit) {
  ComPtr<IEnumIDList> items;
  if (folder) folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, items.Put());
  if (!items) return 0;

  int count = 0;
  while (UniqueItemId id = NextId(*items.Get())) {
    // The ancestor attribute is asked for only when the mask names it; the others are asked for
    // each time.
    ShellItem item(folder, std::move(id), kItemAttributes | (mask & SFGAO_FILESYSANCESTOR));
    // An item whose attributes could not be read has none, so even kAnyShellItem passes over it.
    if (!item.Has(mask)) continue;
    if (visit && !visit(item)) break;
    ++count;
  }
  return count;
}

ComPtr<IShellFolder> BindMyComputer() {
  UniqueItemId id;
  SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, Out(id));
  return Bind(Desktop(), id);
}

ComPtr<IShellFolder> BindShellFolder(const std::string& path) { return Bind(Desktop(), ParsePath(path)); }

bool IsShellFolder(const std::string& path) { return PathHasAttribute(path, SFGAO_FOLDER); }

bool HasShellSubfolders(const std::string& path) { return PathHasAttribute(path, SFGAO_HASSUBFOLDER); }

std::string StrRetToText(LPCITEMIDLIST id, STRRET& name) {
  if (name.uType == STRRET_CSTR) return name.cStr;
  // Here the text lies inside the identifier, so `id` must be the one whose name was asked for.
  if (name.uType == STRRET_OFFSET) return reinterpret_cast<const char*>(id) + name.uOffset;
  if (name.uType != STRRET_WSTR) return {};
  // Taking the pointer out of the record keeps a second call from freeing the text again.
  const UniqueTaskMemory<LPWSTR> text(std::exchange(name.pOleStr, nullptr));
  return text ? ToAnsi(text.get()) : "";
}

std::optional<std::string> BrowseForFolder(const std::string& title, HWND owner, const std::string& root,
                                           const std::string& initialFolder) {
  // A root that cannot be parsed gives null as well, and so the desktop.
  const UniqueItemId rootId = ParsePath(root);
  BROWSEINFO picker{.hwndOwner = owner,
                    .pidlRoot = rootId.get(),
                    .lpszTitle = title.c_str(),
                    .ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT,
                    .lpfn = OnPickerEvent,
                    .lParam = initialFolder.empty() ? 0 : reinterpret_cast<LPARAM>(initialFolder.c_str())};
  // The picker holds bare pointers to the strings and the root, which stay valid because this call
  // returns only after it has closed.
  const UniqueItemId chosen(SHBrowseForFolder(&picker));
  char path[MAX_PATH];
  if (!chosen || !SHGetPathFromIDList(chosen.get(), path)) return std::nullopt;
  return path;
}

std::string NewGuidString() {
  GUID guid;
  ThrowIfFailed(CoCreateGuid(&guid));
  return GuidToString(guid);
}
