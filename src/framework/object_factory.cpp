#include "framework/object_factory.h"

#include <algorithm>

#include "framework/ansi.h"
#include "framework/error.h"
#include "framework/registry.h"
#include "framework/text.h"

namespace {

struct ClassValue {
  std::string key;
  std::string text;
  std::string name;
};

bool WriteAll(const std::string& base, std::initializer_list<ClassValue> values) {
  return std::ranges::all_of(values, [&base](const ClassValue& value) {
    return WriteRegistryText(HKEY_CLASSES_ROOT, base + value.key, value.name, value.text);
  });
}

std::wstring ModuleFileName() {
  wchar_t path[MAX_PATH];
  return {path, GetModuleFileNameW(ModuleInstance(), path, MAX_PATH)};
}

std::optional<TLIBATTR> TypeLibraryAttributes() {
  const ComPtr<ITypeLib> library = LoadModuleTypeLibrary();
  TLIBATTR* lent = nullptr;
  if (!library || FAILED(library->GetLibAttr(&lent))) return std::nullopt;
  const TLIBATTR attributes = *lent;
  library->ReleaseTLibAttr(lent);
  return attributes;
}

std::string ClassKey(const ClassInfo& info) { return "CLSID\\" + GuidToString(info.clsid); }

}  // namespace

STDMETHODIMP COleObjectFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  return GuardCom([&] { return m_class.create()->QueryInterface(iid, object); });
}

STDMETHODIMP COleObjectFactory::LockServer(BOOL lock) {
  ModuleReference::Lock(lock);
  return S_OK;
}

bool COleObjectFactory::UpdateRegistry(bool registering) const {
  if (registering) return Register();
  return DeleteRegistryTree(HKEY_CLASSES_ROOT, ClassKey(m_class)) &&
         DeleteRegistryTree(HKEY_CLASSES_ROOT, m_class.progId);
}

bool COleObjectFactory::Register() const {
  const std::string name = LoadResourceString(m_class.typeName);
  const std::string classKey = ClassKey(m_class);
  return WriteAll(m_class.progId, {{"", name}, {"\\CLSID", GuidToString(m_class.clsid)}}) &&
         WriteAll(classKey, {{"", name},
                             {"\\ProgID", m_class.progId},
                             {"\\InprocServer32", ToAnsi(ModuleFileName())},
                             {"\\InprocServer32", "Apartment", "ThreadingModel"}}) &&
         (!m_class.control || RegisterControl(classKey));
}

bool COleObjectFactory::RegisterControl(const std::string& classKey) const {
  const std::optional<TLIBATTR> library = TypeLibraryAttributes();
  const std::string bitmap = Format("%s, %u", ToAnsi(ModuleFileName()).c_str(), m_class.control->toolboxBitmap);
  return library && WriteAll(classKey, {{"\\Control", ""},
                                        {"\\ToolboxBitmap32", bitmap},
                                        {"\\MiscStatus", "0"},
                                        {"\\MiscStatus\\1", std::to_string(m_class.control->miscStatus)},
                                        {"\\TypeLib", GuidToString(library->guid)},
                                        {"\\Version", Format("%u.%u", library->wMajorVerNum, library->wMinorVerNum)}});
}

ComPtr<ITypeLib> LoadModuleTypeLibrary() {
  ComPtr<ITypeLib> library;
  GuardQuietly([&library] { LoadTypeLibEx(ModuleFileName().c_str(), REGKIND_NONE, library.Put()); });
  return library;
}

bool RegisterModuleTypeLibrary() {
  const ComPtr<ITypeLib> library = LoadModuleTypeLibrary();
  return library && SUCCEEDED(RegisterTypeLib(library.Get(), ModuleFileName().data(), nullptr));
}

bool UnregisterModuleTypeLibrary() {
  const std::optional<TLIBATTR> library = TypeLibraryAttributes();
  if (!library) return false;
  UniqueBstr path;
  const bool registered = SUCCEEDED(
      QueryPathOfRegTypeLib(library->guid, library->wMajorVerNum, library->wMinorVerNum, library->lcid, Out(path)));
  return !registered || SUCCEEDED(UnRegisterTypeLib(library->guid, library->wMajorVerNum, library->wMinorVerNum,
                                                    library->lcid, library->syskind));
}
