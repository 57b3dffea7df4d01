#include "standins/host/host.h"

#include <windows.h>
#include <commdlg.h>

#include <algorithm>

#include "framework/path.h"

namespace standin {
namespace {

constexpr long kLoadedEvent = 0, kSavedEvent = 2;

Host* g_current;

// Runs the action on the message file that the operator picks, if any.
void WithPickedFile(HWND owner, decltype(&GetOpenFileName) ask, const std::function<void(const std::string&)>& action) {
  char path[MAX_PATH] = "";
  OPENFILENAME request{.lStructSize = sizeof request,
                       .hwndOwner = owner,
                       .lpstrFilter = "Messages\0*.tms\0",
                       .lpstrFile = path,
                       .nMaxFile = sizeof path,
                       .Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                       .lpstrDefExt = "tms"};
  if (ask(&request)) action(path);
}

StagePtr OpenStage(Studio& studio) {
  const auto lock = studio.Lock();
  if (!studio.Canvas()) throw std::runtime_error("No message is open");
  return studio.Canvas();
}

template <class T>
T Snapshot(Studio& studio, const T& value) {
  const auto lock = studio.Lock();
  return value;
}

template <class T>
void Assign(Studio& studio, T& variable, std::type_identity_t<T> value) {
  const auto lock = studio.Lock();
  variable = std::move(value);
}

}  // namespace

std::string ModulePath() {
  char program[MAX_PATH];
  GetModuleFileName(nullptr, program, sizeof program);
  return JoinPath(GetFolderPart(program), kModuleName);
}

Host::Host() {
  g_current = this;
  m_studio->program = this;
  Run([this] {
    m_window.emplace(m_studio, [this] { OnClose(); });
    m_preTranslate = [this](MSG& message) { return m_window->PreTranslate(message); };
    BuildMenu();
  });
}

Host::~Host() {
  UnloadPlugin();
  Run([this] {
    m_preTranslate = nullptr;
    m_window.reset();
  });
  g_current = nullptr;
}

Host& Host::Current() {
  if (!g_current) throw std::logic_error("No host is running");
  return *g_current;
}

void Host::OnClose() {
  m_closed = true;
  m_closed.notify_all();
}

void Host::BuildMenu() {
  std::vector<MenuCommand> commands{
      {"File|New", [this] { Show({}); }},
      {"File|Open...", [this] { WithPickedFile(Handle(), GetOpenFileName, std::bind_front(&Host::Open, this)); }},
      {"File|Save", [this] { SaveAs(CurrentMessage()); }},
      {"File|Save As...", [this] { WithPickedFile(Handle(), GetSaveFileName, std::bind_front(&Host::SaveAs, this)); }},
      {"File|Close", [this] { CloseMessage(); }},
      {"File|Exit", [this] { OnClose(); }}};
  if (!m_studio->editorProgId.empty())
    commands.push_back({"Edit|Global Light Properties...", [this] { ExecuteEditor(); }});
  for (const MenuRegistration& item : m_studio->menuItems)
    commands.push_back({item.path, [this, item] { m_plugin->Call(PluginObject(), item.method, {COleVariant()}); }});
  m_window->SetCommands(std::move(commands));
}

void Host::LoadPlugin(Siting siting) {
  Run([&] {
    m_plugin.emplace(m_studio, m_application, Handle(), siting);
    BuildMenu();
    UpdatePrimitives(false);
  });
}

bool Host::UnloadPlugin() {
  return Run([this] {
    m_window->CloseFrames();
    m_plugin.reset();
    Assign(*m_studio, m_studio->objectKinds, {});
    Assign(*m_studio, m_studio->menuItems, {});
    Assign(*m_studio, m_studio->properties, {});
    Assign(*m_studio, m_studio->editorProgId, {});
    BuildMenu();
    // A worker that the module left to finish alone may still drop something, so this looks again at every attempt.
    RelayModuleDrops();
    CoFreeUnusedLibrariesEx(0, 0);
    RelayModuleDrops();
    return !GetModuleHandle(kModuleName);
  });
}

void Host::PickMenuItem(const std::string& path) {
  const UINT id = Run([&] { return m_window->CommandId(path); });
  Start([this, id] { SendMessage(Handle(), WM_COMMAND, id, 0); });
}

void Host::OfferEditor(const std::string& progId) {
  Run([&] {
    Assign(*m_studio, m_studio->editorProgId, progId);
    BuildMenu();
  });
}

void Host::EditProperties() { PickMenuItem("Edit|Global Light Properties..."); }

void Host::ExecuteEditor() {
  auto lock = m_studio->Lock();
  const StagePtr stage = m_studio->Canvas() ? m_studio->Canvas() : std::make_shared<Stage>(Scene(), "");
  const std::string set = m_studio->properties.empty() ? "" : m_studio->properties.front().qualifiedSet;
  const COleVariant properties = PropertiesObject(m_studio, stage, stage->light.id, set);
  lock.unlock();
  const EmbeddedControl editor(m_studio, m_studio->editorProgId, Handle(), {});
  CallModule(*m_studio, editor.Object(), "Execute", {m_application, properties});
}

std::vector<HWND> Host::Frames() {
  return Run([this] { return m_window->Frames(); });
}

void Host::CloseFrames() {
  Run([this] { m_window->CloseFrames(); });
}

void Host::OpenFrame(const std::string& caption, const RECT& box, const std::string& progId) {
  Run([&] { CallMethod(m_window->OpenFrame(caption, box, progId).Get(), "SetTamso", {m_application}); });
}

void Host::Open(const std::string& path) { ShowLoaded(LoadMessage(path), path); }

bool Host::OpenMachineMessage(const std::string& path) {
  const std::optional<Scene> scene = LoadMachineMessage(path);
  if (scene) ShowLoaded(*scene, path);
  return scene.has_value();
}

void Host::ShowLoaded(Scene scene, const std::string& path) {
  Run([&] {
    Show(std::move(scene), path);
    SendEvent(kLoadedEvent);
  });
}

// The canvas takes the new name only after the event, so a plug-in that asks the wrong member tags the wrong file.
void Host::SaveAs(const std::string& path) {
  Run([&] {
    const StagePtr stage = OpenStage(*m_studio);
    SaveMessage(path, Snapshot(*m_studio, stage->scene));
    Assign(*m_studio, stage->pathBeingSaved, path);
    SendEvent(kSavedEvent);
    Assign(*m_studio, stage->pathBeingSaved, {});
    Assign(*m_studio, stage->path, path);
    m_window->Canvas().UpdateCaption();
  });
}

void Host::SendEvent(long event) {
  if (m_plugin) m_plugin->Call(PluginObject(), "TamsoEvent", {COleVariant(event)});
}

void Host::Show(Scene scene, const std::string& path, long frameBuffer) {
  PutOnStage(std::make_shared<Stage>(std::move(scene), path), frameBuffer);
}

void Host::CloseMessage() { PutOnStage(nullptr, 0); }

void Host::PutOnStage(StagePtr stage, long frameBuffer) {
  Run([&] {
    Assign(*m_studio, m_studio->frameBuffers.at(frameBuffer).stage, stage);
    m_window->Canvas().UpdateCaption();
    UpdatePrimitives(false);
  });
}

void Host::SetFrame(long frame) {
  Assign(*m_studio, OpenStage(*m_studio)->frame, frame);
  UpdatePrimitives(true);
}

void Host::UpdatePrimitives(bool render) {
  Run([&] {
    if (m_plugin) m_plugin->UpdatePrimitives();
    const StagePtr stage = Snapshot(*m_studio, m_studio->Canvas());
    if (stage && render && m_rendersByItself) Render(Snapshot(*m_studio, stage->frame));
    m_studio->Repaint();
  });
}

void Host::Render(long frame, long frameBuffer) {
  if (!m_plugin) return;
  for (const ComPtr<IDispatch>& handler : m_plugin->PrimitivesOf(frameBuffer))
    m_plugin->Call(handler.Get(), "Render", {COleVariant(), COleVariant(frame), COleVariant(0)});
}

void Host::SetPlaying(long frameBuffer, bool playing) {
  Assign(*m_studio, m_studio->frameBuffers.at(frameBuffer).playing, playing);
}

DWORD Host::Drag(const std::vector<DragItem>& items) {
  return Run([&] { return DragUntilDropped(DragData(items).Get()); });
}

std::optional<Stage> Host::StageOf(long frameBuffer) {
  const auto lock = m_studio->Lock();
  const StagePtr& stage = m_studio->frameBuffers.at(frameBuffer).stage;
  return stage ? std::optional(*stage) : std::nullopt;
}

std::string Host::CurrentMessage() {
  const auto lock = m_studio->Lock();
  return m_studio->Canvas() ? m_studio->Canvas()->path : "";
}

Picture Host::CanvasPicture() {
  const Stage stage = Snapshot(*m_studio, *OpenStage(*m_studio));
  return RenderScene(stage.scene, stage.frame);
}

std::vector<Import> Host::Imports() { return Snapshot(*m_studio, m_studio->imports); }

std::vector<std::string> Host::Calls(std::string_view prefix) {
  std::vector<std::string> calls = Snapshot(*m_studio, m_studio->calls);
  std::erase_if(calls, [prefix](const std::string& call) { return !call.starts_with(prefix); });
  return calls;
}

void Host::ClearImports() {
  const auto lock = m_studio->Lock();
  if (!m_studio->imports.empty()) m_studio->spareImport = std::move(m_studio->imports.back().picture);
  m_studio->imports.clear();
}

void Host::ClearCalls() { Assign(*m_studio, m_studio->calls, {}); }

std::vector<std::string> Host::Violations() { return Snapshot(*m_studio, m_studio->violations); }

std::vector<std::string> Host::ModuleFailures() { return Snapshot(*m_studio, m_studio->moduleFailures); }

void Host::MakeMissing(const std::string& member) {
  const auto lock = m_studio->Lock();
  m_studio->missingMembers.insert(member);
}

void Host::MakeFailing(const std::string& member) {
  const auto lock = m_studio->Lock();
  m_studio->failingMembers.insert(member);
}

void Host::BeforeCall(const std::string& call, std::function<void()> action) {
  const auto lock = m_studio->Lock();
  m_studio->actionsBeforeCalls.emplace_back(call, std::move(action));
}

void Host::RestoreMembers() {
  Assign(*m_studio, m_studio->missingMembers, {});
  Assign(*m_studio, m_studio->failingMembers, {});
  Assign(*m_studio, m_studio->actionsBeforeCalls, {});
}

void Host::HideMessageWindow(bool hidden) {
  Run([&] { m_window->Canvas().HideFromPlugins(hidden); });
}

}  // namespace standin
