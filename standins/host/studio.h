// Everything that the host's objects and windows share. Any thread may use it while holding its mutex, which is never
// held during a call into the module.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include "standins/host/scene.h"

namespace standin {

inline constexpr char kPluginProgId[] = "ZOV.Tamso.Brindlecove.Plovket.1";
inline constexpr char kGlobalLight[] = "Global Light";

// A scene while it is open on the canvas or in a frame buffer.
struct Stage {
  Stage(Scene opened, std::string openedFrom);

  // The new node becomes the active one.
  void Add(Node node);
  // Null once the node is deleted.
  Node* Find(int id);

  Scene scene;
  std::string path;
  std::string pathBeingSaved;
  long frame = 0;
  // Can be selected, but is not among the scene's nodes.
  Node light{.type = kLightNode, .name = kGlobalLight, .kind = "TamsoGlobalLight"};
  int activeId = 0;
};

struct FrameBuffer {
  std::shared_ptr<Stage> stage;
  bool playing = false;
};

struct Import {
  int kind;
  std::string path;
  Picture picture;
};

struct MenuRegistration {
  std::string path;
  std::string method;
};

struct PropertyRegistration {
  std::string qualifiedSet;
  std::string name;
  std::string kind;
};

// What the object model asks of the program around it. These may call into the module.
class Program {
 public:
  virtual void Open(const std::string& path) = 0;
  virtual bool OpenMachineMessage(const std::string& path) = 0;
  virtual void SaveAs(const std::string& path) = 0;
  virtual void OpenFrame(const std::string& caption, const RECT& box, const std::string& progId) = 0;
  // Brings the custom primitives in line with the scenes, and with `render` has them draw the canvas's frame.
  virtual void UpdatePrimitives(bool render) = 0;

 protected:
  ~Program() = default;
};

struct Studio {
  [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(mutex); }
  // Frame buffer 0 previews the canvas.
  std::shared_ptr<Stage>& Canvas() { return frameBuffers[0].stage; }
  void Repaint() const { InvalidateRect(canvasView, nullptr, FALSE); }

  std::recursive_mutex mutex;
  Program* program = nullptr;
  std::atomic<HWND> canvasView = nullptr;
  std::vector<FrameBuffer> frameBuffers{2};
  std::vector<Import> imports;
  Picture spareImport;  // the memory of a picture that ClearImports took away
  Bytes importedFile;   // the memory of the last file imported

  std::set<std::string> objectKinds;
  std::vector<MenuRegistration> menuItems;
  std::vector<PropertyRegistration> properties;
  std::string editorProgId;

  // Members are named like "Application.Open".
  std::set<std::string> missingMembers;
  std::set<std::string> failingMembers;
  // Each runs before the calls that begin with its text.
  std::vector<std::pair<std::string, std::function<void()>>> actionsBeforeCalls;
  // Every image's Save then writes half its file and answers FALSE.
  std::atomic<bool> diskFull = false;
  std::vector<std::string> calls;
  // Calls that broke the wire forms, and calls into the module that failed.
  std::vector<std::string> violations;
  std::vector<std::string> moduleFailures;
  std::atomic<long> references = 0;
};

using StudioPtr = std::shared_ptr<Studio>;

}  // namespace standin
