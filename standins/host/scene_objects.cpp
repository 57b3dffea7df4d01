#include <algorithm>
#include <cstdio>

#include "framework/path.h"
#include "framework/text.h"
#include "standins/host/low_memory.h"
#include "standins/host/object_model.h"
#include "standins/host/picture_file.h"

namespace standin {
namespace {

using Args = const Arguments&;

constexpr int kImportObject = 6, kImportBackground = 7, kImportFittedBackground = 8;

long Count(const auto& list) { return static_cast<long>(list.size()); }

// The value of name=value or name="value" among the options of Save.
std::string Option(const std::string& options, const std::string& name) {
  for (const std::string& option : Split(options, ' '))
    if (StartsWithNoCase(option, name + '=')) return Trim(option.substr(name.size() + 1), "\"");
  return {};
}

bool SaveImage(const Studio& studio, Picture picture, const std::string& path, const std::string& options) {
  if (int width, height; std::sscanf(Option(options, "scale").c_str(), "%dx%d", &width, &height) == 2)
    picture = picture.Scaled(width, height);
  if (Option(options, "flip") == "1") picture = picture.Flipped();
  return SavePicture(picture, path, Option(options, "format"), studio.diskFull);
}

struct Image {
  void Lend(Args a) {
    const Picture picture = source();
    const Bytes pixels = picture.Flipped().ToBytes("BGRA");
    lent.push_back(std::make_unique<LowMemory>(pixels.size() + 1));
    lent.back()->Write(0, pixels);
    a.Fill(0, lent.back()->Address());
    a.Fill(1, picture.width);
    a.Fill(2, picture.height);
  }
  void Receive(Args a) {
    const std::string format = a.Text(3).empty() ? "RGBA" : a.Text(3);
    source = [picture = Picture::FromBytes(a.Long(1), a.Long(2), format, a.Block(0))] { return picture; };
  }

  std::function<Picture()> source;
  std::vector<std::unique_ptr<LowMemory>> lent;
};

COleVariant ElementObject(StudioPtr studio, std::function<Picture()> source) {
  const auto image = [=] { return ImageObject(studio, source); };
  return MakeObject(studio, "Element", {{kGet, "Image", "", image}, {kGet, "RGBAImage", "", image}});
}

COleVariant KeyFramesObject(StudioPtr studio, std::vector<KeyFrame> keys) {
  const auto keyFrame = [=](Args a) {
    return MakeObject(studio, "KeyFrame", {{kGet, "Frame", "", [frame = keys.at(a.Long(0)).frame] { return frame; }}});
  };
  return MakeObject(studio, "KeyFrames",
                    {{kGet, "Count", "", [=] { return Count(keys); }}, {kMethod, "KeyFrame", "l", keyFrame}});
}

COleVariant ResolutionObject(StudioPtr studio, StagePtr stage) {
  const auto size = [=] {
    return MakeObject(studio, "Size",
                      {{kGet, "Width", "", [=] { return stage->scene.width; }},
                       {kGet, "Height", "", [=] { return stage->scene.height; }}});
  };
  return MakeObject(studio, "Resolution",
                    {{kGet, "Size", "", size}, {kGet, "AspectRatio", "", [=] { return stage->scene.pixelAspect; }}});
}

Node& Existing(Stage& stage, int id) {
  Node* const node = stage.Find(id);
  if (!node) throw std::runtime_error("The object has been deleted");
  return *node;
}

int IdAt(const std::vector<Node>& nodes, long index) {
  return index >= 0 && index < Count(nodes) ? nodes[index].id : 0;
}

void Delete(Studio& studio, Stage& stage, int id) {
  const auto lock = studio.Lock();
  std::erase_if(stage.scene.nodes, [id](const Node& node) { return node.id == id; });
}

COleVariant NodeObject(StudioPtr studio, StagePtr stage, int id) {
  if (!stage->Find(id)) return NoObject();
  const auto node = [=]() -> Node& { return Existing(*stage, id); };
  const auto element = [=](Args a) {
    return a.Long(0) == 0 && node().type == kImageNode ? ElementObject(studio, [=] { return node().image; })
                                                       : NoObject();
  };
  const auto remove = [=] {
    Delete(*studio, *stage, id);
    studio->program->UpdatePrimitives(false);
  };
  return MakeObject(
      studio, "Object",
      {
          {kGet, "Type", "", [=] { return node().type; }},
          {kGet, "Name", "", [=] { return node().name; }},
          {kPut, "Name", "t", [=](Args a) { node().name = a.Text(0), studio->Repaint(); }},
          {kMethod, "Properties", "t", [=](Args a) { return PropertiesObject(studio, stage, id, a.Text(0)); }},
          {kMethod, "Element", "l", element},
          {kGet, "KeyFrames", "", [=] { return KeyFramesObject(studio, node().keyFrames); }},
          {kGet, "ChildCount", "", [=] { return Count(node().children); }},
          {kMethod, "GetChild", "l",
           [=](Args a) { return NodeObject(studio, stage, IdAt(node().children, a.Long(0))); }},
          {kPut, "InTime", "l", [=](Args a) { node().inTime = a.Long(0); }},
          {kPut, "OutTime", "l", [=](Args a) { node().outTime = a.Long(0); }},
          Member(kMethod, "Delete", "", remove).Unlocked(),
      });
}

// In the middle of the sheet, and at most half as large.
RECT BoxFor(const Picture& picture) {
  const double scale = std::min({1.0, 0.5 * kSheetWidth / picture.width, 0.5 * kSheetHeight / picture.height});
  const auto width = static_cast<long>(picture.width * scale), height = static_cast<long>(picture.height * scale);
  const long left = (kSheetWidth - width) / 2, top = (kSheetHeight - height) / 2;
  return {left, top, left + width, top + height};
}

void ImportFile(Studio& studio, Stage& stage, int kind, const std::string& path) {
  if (kind != kImportObject && kind != kImportBackground && kind != kImportFittedBackground)
    throw std::runtime_error("Unknown kind of import");
  // In the memory of a picture cleared away, since a module may import a frame at a time while it is scrubbed.
  Picture picture = std::exchange(studio.spareImport, {});
  LoadPictureInto(path, picture, studio.importedFile);
  if (kind != kImportObject) {
    stage.scene.background = picture;  // into the memory of the one before
    stage.scene.fitBackground = kind == kImportFittedBackground;
  } else {
    stage.Add({.type = kImageNode, .name = GetFileTitle(path), .box = BoxFor(picture), .image = picture});
  }
  studio.imports.push_back({kind, path, std::move(picture)});
  studio.Repaint();
}

void AddPrimitive(Studio& studio, Stage& stage, Args a) {
  const auto lock = studio.Lock();
  stage.Add({.type = kPrimitiveNode, .name = a.Text(0), .kind = a.Text(2)});
}

void Select(Stage& stage, const std::string& name) {
  stage.activeId = name == stage.light.name ? stage.light.id : 0;
  for (const Node& node : stage.scene.nodes)
    if (node.name == name) stage.activeId = node.id;
}

void SetFrame(Studio& studio, Stage& stage, long frame) {
  const auto lock = studio.Lock();
  stage.frame = frame;
}

void SetResolution(Scene& scene, long width, long height) {
  if (width <= 0 || height <= 0) throw std::runtime_error("Impossible resolution");
  scene.width = width;
  scene.height = height;
}

}  // namespace

COleVariant ImageObject(StudioPtr studio, std::function<Picture()> source) {
  const auto image = std::make_shared<Image>(std::move(source));
  return MakeObject(
      studio, "Image",
      {
          {kMethod, "Save", "tt", [=](Args a) { return SaveImage(*studio, image->source(), a.Text(0), a.Text(1)); }},
          {kMethod, "GetImageData", "rrr", [=](Args a) { image->Lend(a); }},
          {kMethod, "FromRGBA", "Bllo", [=](Args a) { image->Receive(a); }},
      });
}

COleVariant PropertiesObject(StudioPtr studio, StagePtr stage, int nodeId, const std::string& qualifiedSet) {
  std::set<std::string> names;
  for (const PropertyRegistration& property : studio->properties)
    if (property.qualifiedSet == qualifiedSet && property.kind == Existing(*stage, nodeId).kind)
      names.insert(property.name);
  if (names.empty()) return NoObject();
  const auto value = [=](Args a) -> std::string& { return Existing(*stage, nodeId).properties[a.Text(0)]; };
  return MakeObject(studio, "Properties",
                    {{kGet, "Value", "t", [=](Args a) { return names.contains(a.Text(0)) ? value(a) : "???"; }},
                     {kPut, "Value", "tt", [=](Args a) { value(a) = a.Text(1); }}});
}

COleVariant DrawListObject(StudioPtr studio, StagePtr stage, int nodeId, long frameBuffer) {
  return MakeObject(studio, "DrawList",
                    {{kGet, "Node", "", [=] { return NodeObject(studio, stage, nodeId); }},
                     {kGet, "FrameBuffer", "", [=] { return frameBuffer; }}});
}

COleVariant SceneObject(StudioPtr studio, StagePtr stage) {
  if (!stage) return NoObject();
  const auto rendered = [=] { return RenderScene(stage->scene, stage->frame); };
  const auto addPrimitive = [=](Args a) {
    AddPrimitive(*studio, *stage, a);
    studio->program->UpdatePrimitives(false);
  };
  const auto setBackground = [=](Args a) {
    stage->scene.background.AssignBytes(a.Long(0), a.Long(1), a.Text(2), a.Block(3));
    stage->scene.fitBackground = true;
    studio->Repaint();
  };
  return MakeObject(
      studio, "Scene",
      {
          {kGet, "NodeCount", "", [=] { return stage->scene.claimedNodeCount.value_or(Count(stage->scene.nodes)); }},
          {kMethod, "Node", "l",
           [=](Args a) { return NodeObject(studio, stage, IdAt(stage->scene.nodes, a.Long(0))); }},
          {kGet, "Resolution", "", [=] { return ResolutionObject(studio, stage); }},
          {kGet, "Background", "", [=] { return ElementObject(studio, rendered); }},
          {kGet, "ActiveObject", "", [=] { return NodeObject(studio, stage, stage->activeId); }},
          {kGet, "CurrentFrame", "", [=] { return stage->frame; }},
          {kGet, "IsAnimation", "", [=] { return stage->scene.frameCount > 1; }},
          Member(kMethod, "ProxyBasedPrimitive", "ttt", addPrimitive).Unlocked(),
          {kMethod, "ImportFile", "ht", [=](Args a) { ImportFile(*studio, *stage, a.Long(0), a.Text(1)); }},
          {kMethod, "SetBackgroundRGBA", "lltBb", setBackground},
          {kMethod, "Select", "tl", [=](Args a) { Select(*stage, a.Text(0)), studio->Repaint(); }},
      });
}

COleVariant CanvasObject(StudioPtr studio, StagePtr stage) {
  if (!stage) return NoObject();
  const auto update = [=] { studio->program->UpdatePrimitives(true); };
  return MakeObject(
      studio, "Canvas",
      {
          {kGet, "Scene", "", [=] { return SceneObject(studio, stage); }},
          {kGet, "CurrentMessage", "", [=] { return stage->path; }},
          {kGet, "DocumentBeingSaved", "", [=] { return stage->pathBeingSaved; }},
          Member(kMethod, "SetFrame", "l", [=](Args a) { SetFrame(*studio, *stage, a.Long(0)), update(); }).Unlocked(),
          {kMethod, "GetFrame", "", [=] { return stage->frame; }},
          {kGet, "FrameCount", "", [=] { return stage->scene.frameCount; }},
          {kMethod, "SetResolution", "ll", [=](Args a) { SetResolution(stage->scene, a.Long(0), a.Long(1)); }},
          {kMethod, "SetPixelAspect", "d", [=](Args a) { stage->scene.pixelAspect = a.values[0]->dblVal; }},
          Member(kMethod, "Update", "", update).Unlocked(),
      });
}

}  // namespace standin
