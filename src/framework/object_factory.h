// Creating and registering the module's COM classes.
#pragma once

#include <span>
#include <string>

#include "framework/com.h"

// What only a control has. Its interfaces are described in the type library that the module carries.
struct ControlInfo {
  const IID& dispatch;
  const IID& events;
  const CLSID* propertyPage;  // may be null
  UINT toolboxBitmap;
  DWORD miscStatus;
};

struct ClassInfo {
  const CLSID& clsid;
  const char* progId;
  UINT typeName;  // a string resource
  ComPtr<IUnknown> (*create)();
  const ControlInfo* control = nullptr;
};

template <class T>
ComPtr<IUnknown> CreateObject() {
  return ComPtr<IUnknown>(MakeCom<T>()->Identity());
}

class COleObjectFactory final : public ComObject<IClassFactory> {
 public:
  explicit COleObjectFactory(const ClassInfo& info) : m_class(info) {}

  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
  STDMETHODIMP LockServer(BOOL lock) override;

  // Registers the class, or removes all that registering wrote.
  bool UpdateRegistry(bool registering) const;

 private:
  bool Register() const;
  bool RegisterControl(const std::string& classKey) const;

  const ClassInfo& m_class;
};

// Read from the module's own resources, so it serves whether the module is registered or not. Null on failure.
ComPtr<ITypeLib> LoadModuleTypeLibrary();
bool RegisterModuleTypeLibrary();
bool UnregisterModuleTypeLibrary();
