#pragma once

#include <map>
#include <optional>

#include "standins/host/control_site.h"
#include "standins/host/object_model.h"

namespace standin {

inline constexpr char kModuleName[] = "Quorvane.ocx";

enum class Siting { kSited, kWithoutSite };

// A call that fails is noted among the studio's module failures.
COleVariant CallModule(Studio& studio, IDispatch* object, const std::string& method,
                       std::vector<COleVariant> arguments);

// Calls the module's DllRegisterServer; raises when that fails.
void RegisterModule(const std::string& path);

// What the loaded module's guards have dropped since the last look counts as dropped in this process, where a test
// sees it (TakeDroppedFailures). The module keeps its own count, which goes with it when it unloads.
void RelayModuleDrops();

// The loaded plug-in, and the custom primitives that it has handed out.
class Plugin {
 public:
  Plugin(StudioPtr studio, COleVariant application, HWND owner, Siting siting);

  IDispatch* Object() const { return m_object.Get(); }
  COleVariant Call(IDispatch* object, const std::string& method, std::vector<COleVariant> arguments) {
    return CallModule(*m_studio, object, method, std::move(arguments));
  }

  // Asks for a handler for each new object of a registered kind, and releases those whose objects have gone.
  void UpdatePrimitives();
  // For any thread.
  std::vector<ComPtr<IDispatch>> PrimitivesOf(long frameBuffer);

 private:
  struct Primitive {
    long frameBuffer;
    ComPtr<IDispatch> handler;
  };

  void AskForHandler(int nodeId, const std::string& name, StagePtr stage, long frameBuffer);

  StudioPtr m_studio;
  COleVariant m_application;
  std::optional<EmbeddedControl> m_embedded;
  ComPtr<IDispatch> m_object;
  std::mutex m_primitivesLock;  // the host's thread, which alone changes them, reads without it
  std::map<int, Primitive> m_primitives;
};

}  // namespace standin
