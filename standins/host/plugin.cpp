#include "standins/host/plugin.h"

#include "framework/error.h"

namespace standin {
namespace {

struct PrimitiveNode {
  std::string name;
  StagePtr stage;
  long frameBuffer;
};

std::map<int, PrimitiveNode> FindPrimitiveNodes(Studio& studio) {
  const auto lock = studio.Lock();
  std::map<int, PrimitiveNode> found;
  for (long buffer = 0; buffer < std::ssize(studio.frameBuffers); ++buffer) {
    const StagePtr& stage = studio.frameBuffers[buffer].stage;
    if (!stage) continue;
    for (const Node& node : stage->scene.nodes)
      if (studio.objectKinds.contains(node.kind)) found[node.id] = {node.name, stage, buffer};
  }
  return found;
}

COleVariant ByReference(long& value) {
  COleVariant reference;
  reference.vt = VT_I4 | VT_BYREF;
  reference.plVal = &value;
  return reference;
}

}  // namespace

COleVariant CallModule(Studio& studio, IDispatch* object, const std::string& method,
                       std::vector<COleVariant> arguments) {
  try {
    return CallMethod(object, method, std::move(arguments));
  } catch (const std::exception& error) {
    const auto lock = studio.Lock();
    studio.moduleFailures.push_back(error.what());
    return {};
  }
}

void RegisterModule(const std::string& path) {
  const Unique<HMODULE, FreeLibrary> module(LoadLibrary(path.c_str()));
  const FARPROC entry = module ? GetProcAddress(module.get(), "DllRegisterServer") : nullptr;
  if (!entry) throw std::runtime_error("Cannot load " + path);
  const HRESULT status = reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void*>(entry))();
  RelayModuleDrops();
  ThrowIfFailed(status);
}

void RelayModuleDrops() {
  const HMODULE module = GetModuleHandle(kModuleName);
  const FARPROC entry = module ? GetProcAddress(module, "TakeModuleDroppedFailures") : nullptr;
  if (!entry) return;
  char last[256];
  const long count = reinterpret_cast<long(WINAPI*)(char*, long)>(reinterpret_cast<void*>(entry))(last, sizeof last);
  AddDroppedFailures({count, std::string(kModuleName) + ": " + last});
}

Plugin::Plugin(StudioPtr studio, COleVariant application, HWND owner, Siting siting)
    : m_studio(std::move(studio)), m_application(std::move(application)) {
  m_object = siting == Siting::kSited ? ComPtr(m_embedded.emplace(m_studio, kPluginProgId, owner, RECT{}).Object())
                                      : CreateByProgId(kPluginProgId);
  long status = FALSE;
  // Copying a value follows its reference, so this one is moved in.
  std::vector<COleVariant> arguments{m_application};
  arguments.push_back(ByReference(status));
  CallMethod(Object(), "OnInitialize", std::move(arguments));
  if (!status) throw std::runtime_error("The plug-in did not start");
}

void Plugin::UpdatePrimitives() {
  const std::map<int, PrimitiveNode> nodes = FindPrimitiveNodes(*m_studio);
  {
    const std::scoped_lock lock(m_primitivesLock);
    std::erase_if(m_primitives, [&](const auto& primitive) { return !nodes.contains(primitive.first); });
  }
  for (const auto& [id, node] : nodes)
    if (!m_primitives.contains(id)) AskForHandler(id, node.name, node.stage, node.frameBuffer);
}

void Plugin::AskForHandler(int nodeId, const std::string& name, StagePtr stage, long frameBuffer) {
  const COleVariant handler =
      Call(Object(), "CustomPrimitive",
           {COleVariant(name), m_application, DrawListObject(m_studio, stage, nodeId, frameBuffer)});
  const std::scoped_lock lock(m_primitivesLock);
  m_primitives[nodeId] = {frameBuffer, ComPtr(handler.vt == VT_DISPATCH ? handler.pdispVal : nullptr)};
}

std::vector<ComPtr<IDispatch>> Plugin::PrimitivesOf(long frameBuffer) {
  const std::scoped_lock lock(m_primitivesLock);
  std::vector<ComPtr<IDispatch>> handlers;
  for (const auto& [id, primitive] : m_primitives)
    if (primitive.frameBuffer == frameBuffer && primitive.handler) handlers.push_back(primitive.handler);
  return handlers;
}

}  // namespace standin
