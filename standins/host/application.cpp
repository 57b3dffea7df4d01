/*
 * Builds the Application object that the host offers to its plug-in. It is a table of members,
 * each with a kind, a name, a signature and a function that works on the shared Studio. The
 * arguments are checked against the signature before a function runs, so the functions index them
 * without checks of their own. Members marked Unlocked run without the studio's lock; the others
 * run while it is held.
 */
#include "standins/host/message_file.h"
#include "standins/host/object_model.h"
#include "standins/host/settings.h"

namespace standin {
namespace {

using Args = const Arguments&;

COleVariant GetRegistry(Args a) {
  // The caller passes the section first and the name second, the reverse of ReadSetting. The third
  // argument is the default, returned as it came.
  const std::optional<Setting> stored = ReadSetting(a.Text(1), a.Text(0));
  if (!stored) return COleVariant(*a.values[2]);
  return std::visit([](const auto& value) { return COleVariant(value); }, *stored);
}

void SetRegistry(Args a) {
  // The signature letter v admits a long or a text, so whatever is not VT_I4 here is a text.
  WriteSetting(a.Text(1), a.values[2]->vt == VT_I4 ? Setting(a.Long(2)) : Setting(a.Text(2)), a.Text(0));
}

// Adds one entry for each kind in the list: two kinds give two entries with the same object and
// name.
long RegisterProperty(Studio& studio, Args a) {
  for (const std::string& kind : a.Texts(4))
    studio.properties.push_back({kPluginProgId + ("::" + a.Text(0)), a.Text(1), kind});
  return 1;
}

long OpenFrame(Program& program, Args a) {
  // The caller gives a corner and a size, the program takes two corners: 10, 20, 300, 200 becomes
  // 10, 20, 310, 220.
  program.OpenFrame(a.Text(0), {a.Long(1), a.Long(2), a.Long(1) + a.Long(3), a.Long(2) + a.Long(4)}, a.Text(9));
  return 1;
}

}  // namespace

COleVariant ApplicationObject(StudioPtr studio) {
  // An index out of range makes at() throw, which the plug-in sees as a failed call.
  const auto buffer = [=](Args a) { return studio->frameBuffers.at(a.Long(0)); };
  return MakeObject(
      studio, "Application",
      {
          {kGet, "ActiveCanvas", "", [=] { return CanvasObject(studio, studio->Canvas()); }},
          Member(kMethod, "Open", "t", [=](Args a) { studio->program->Open(a.Text(0)); }).Unlocked(),
          Member(kMethod, "SaveAs", "t", [=](Args a) { studio->program->SaveAs(a.Text(0)); }).Unlocked(),
          Member(kMethod, "ReadOrrelan", "to", [=](Args a) { return studio->program->OpenMachineMessage(a.Text(0)); })
              .Unlocked(),
          Member(kMethod, "MDIFrame", "tllllllllt", [=](Args a) { return OpenFrame(*studio->program, a); }).Unlocked(),
          {kMethod, "Image", "", [=] { return ImageObject(studio, [] { return Picture(); }); }},
          {kMethod, "RegisterObject", "t", [=](Args a) { return studio->objectKinds.insert(a.Text(0)), 1; }},
          {kMethod, "RegisterMenuItem", "ttt",
           [=](Args a) {
             // The comma makes 1 the answer, as in the other registrations.
             return studio->menuItems.push_back({a.Text(1), a.Text(2)}), 1;
           }},
          {kMethod, "RegisterObjectProperty", "ttltTt", [=](Args a) { return RegisterProperty(*studio, a); }},
          {kMethod, "RegisterObjectPropertyEditor", "ttT", [=](Args a) { return studio->editorProgId = a.Text(1), 1; }},
          {kPut, "Context", "t", [] {}},
          {kMethod, "GetRegistry", "ttv", GetRegistry},
          {kMethod, "SetRegistry", "ttv", SetRegistry},
          {kMethod, "HasSerialized", "tt", [](Args a) { return FindTag(a.Text(0), a.Text(1)); }},
          {kGet, "FrameBuffers", "", [=] { return static_cast<long>(studio->frameBuffers.size()); }},
          {kMethod, "FrameBufferPlaying", "l", [=](Args a) { return buffer(a).playing; }},
          {kMethod, "FrameBufferScene", "l", [=](Args a) { return SceneObject(studio, buffer(a).stage); }},
          {kPut, "SetPropertyManager", "l", [] {}},
      });
}

}  // namespace standin
