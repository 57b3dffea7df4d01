// The stand-in for the authoring and playout program. It knows the module through COM only.
#pragma once

#include "standins/host/drag.h"
#include "standins/host/main_window.h"
#include "standins/host/message_file.h"
#include "standins/host/picture_file.h"
#include "standins/host/plugin.h"
#include "standins/host/settings.h"
#include "standins/host/ui_thread.h"

namespace standin {

inline constexpr char kBrowserMenuItem[] = "Tools|KRX Event";

// The module that lies beside the running program.
std::string ModulePath();

// The host runs on a thread of its own (see Run and Start). Its functions and its objects may be called from any
// thread; what cannot be done raises. There is one host at a time.
class Host final : public UiThread, private Program {
 public:
  Host();
  ~Host();
  static Host& Current();

  HWND Handle() const { return m_window->Handle(); }
  HWND MessageWindow() const { return m_studio->canvasView; }
  IDispatch* Application() const { return m_application.pdispVal; }
  // Until the operator closes the main window.
  void WaitUntilClosed() { m_closed.wait(false); }

  // The plug-in
  void LoadPlugin(Siting siting = Siting::kSited);
  // Closes the frames, releases everything and answers whether the module has left the process.
  bool UnloadPlugin();
  // These two are the module's own objects: use and release them inside Run or Start.
  IDispatch* PluginObject() const { return m_plugin ? m_plugin->Object() : nullptr; }
  ComPtr<IDispatch> ControlIn(HWND frame) const { return m_window->ControlIn(frame); }
  // As a host that kept the property editor from an earlier run: EditProperties opens it, plug-in or not.
  void OfferEditor(const std::string& progId);
  // These two return once the command has ended or waits in a dialog.
  void PickMenuItem(const std::string& path);
  void EditProperties();
  std::vector<HWND> Frames();
  void CloseFrames();
  void OpenFrame(const std::string& caption, const RECT& box, const std::string& progId) override;

  // Messages. Opening and saving send the plug-in its events; Show sends none.
  void Open(const std::string& path) override;
  bool OpenMachineMessage(const std::string& path) override;
  void SaveAs(const std::string& path) override;
  void Show(Scene scene, const std::string& path = {}, long frameBuffer = 0);
  void CloseMessage();
  void SetFrame(long frame);

  // Custom primitives draw whenever the canvas is updated or moves to a frame, unless that is switched off.
  void RenderByItself(bool on) { m_rendersByItself = on; }
  // Calls Render of the frame buffer's primitives on the calling thread, without the help of the host's own.
  void Render(long frame, long frameBuffer = 0);
  void SetPlaying(long frameBuffer, bool playing);

  // Drags
  ComPtr<IDataObject> DragData(const std::vector<DragItem>& items) { return MakeDragData(m_studio, items); }
  // Drops where the pointer is once the left button is up, and gives the effect.
  DWORD Drag(const std::vector<DragItem>& items);

  // What tests look at. These are copies; frame buffer 0 is the canvas.
  std::optional<Stage> StageOf(long frameBuffer = 0);
  std::string CurrentMessage();
  Picture CanvasPicture();
  std::vector<Import> Imports();
  void ClearImports();
  // The calls that begin with the prefix, written like: Application.Open("C:\a.tms"), Canvas.Scene, Object.InTime = 0.
  std::vector<std::string> Calls(std::string_view prefix = {});
  void ClearCalls();
  std::vector<std::string> Violations();
  std::vector<std::string> ModuleFailures();
  // The references held on the host's objects, sites and drag data, but for its own on the application.
  long References() const { return m_studio->references - 1; }

  // Trouble. Members are named like "Application.Open"; "Window.Export" can fail too. A single call fails when it is
  // named as Calls() writes it, or by its beginning: Application.GetRegistry("Brindlecove", "FTPConnection_1"
  void MakeMissing(const std::string& member);
  void MakeFailing(const std::string& member);
  // Before each call that begins so, runs the action on the calling thread, outside the host's lock: a moment in the
  // middle of what the module does, in which to do something else.
  void BeforeCall(const std::string& call, std::function<void()> action);
  void RestoreMembers();
  void HideMessageWindow(bool hidden = true);
  // As on a full disk, an image's Save writes half its file and answers FALSE.
  void FillDisk(bool full = true) { m_studio->diskFull = full; }

 private:
  void UpdatePrimitives(bool render) override;
  void PutOnStage(StagePtr stage, long frameBuffer);
  void ShowLoaded(Scene scene, const std::string& path);
  void SendEvent(long event);
  void ExecuteEditor();
  void BuildMenu();
  void OnClose();

  const StudioPtr m_studio = std::make_shared<Studio>();
  const COleVariant m_application = ApplicationObject(m_studio);
  std::optional<MainWindow> m_window;
  std::optional<Plugin> m_plugin;
  std::atomic<bool> m_rendersByItself = true;
  std::atomic<bool> m_closed = false;
};

}  // namespace standin
