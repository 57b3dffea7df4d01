// The module as COM sees it.
#include <olectl.h>

#include <algorithm>

#include "framework/error.h"
#include "module/classes.h"

namespace {

class CQuorvaneApp {
 public:
  HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) const {
    if (!object) return E_POINTER;
    *object = nullptr;
    const auto found = std::ranges::find(kAllClasses, clsid, [](const ClassInfo* info) { return info->clsid; });
    if (found == kAllClasses.end()) return CLASS_E_CLASSNOTAVAILABLE;
    return GuardCom([&] { return MakeCom<COleObjectFactory>(**found)->QueryInterface(iid, object); });
  }

  HRESULT UpdateRegistry(bool registering) const {
    bool done = false;
    // The type library goes first in both directions; if it fails or throws, no class is touched.
    GuardQuietly([&] { done = registering ? RegisterModuleTypeLibrary() : UnregisterModuleTypeLibrary(); });
    if (!done) return SELFREG_E_TYPELIB;
    const auto update = [registering](const ClassInfo* info) {
      return MakeCom<COleObjectFactory>(*info)->UpdateRegistry(registering);
    };
    // `done` is still true from the step above, so a throw in the loop shows only in the result of
    // GuardQuietly; hence both are tested. The first class that fails ends the loop, and the ones
    // before it stay changed.
    return GuardQuietly([&] { done = std::ranges::all_of(kAllClasses, update); }) && done ? S_OK : SELFREG_E_CLASS;
  }
};

const CQuorvaneApp theApp;

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  return theApp.GetClassObject(clsid, iid, object);
}

STDAPI DllCanUnloadNow() { return ModuleReference::Any() ? S_FALSE : S_OK; }

STDAPI DllRegisterServer() { return theApp.UpdateRegistry(true); }

STDAPI DllUnregisterServer() { return theApp.UpdateRegistry(false); }

// For a test host: how many failures the module dropped since it last asked, and the newest one's text.
extern "C" long WINAPI TakeModuleDroppedFailures(char* last, long size) {
  DroppedFailures dropped;
  GuardQuietly([&] { dropped = TakeDroppedFailures(); });
  // Cuts a longer text to fit with its terminator: a size of 4 takes three characters and puts the
  // zero at index 3. A caller with a null buffer or a size of zero still gets the count.
  if (last && size > 0) last[dropped.last.copy(last, size - 1)] = '\0';
  return dropped.count;
}
