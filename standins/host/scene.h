// What a message holds.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "standins/host/picture.h"

namespace standin {

// Values of an object's Type. Other values may be used; such objects are not drawn.
inline constexpr long kLightNode = 0, kTextNode = 1, kPanelNode = 2, kImageNode = 4, kClipNode = 14, kMixNode = 18,
                      kPrimitiveNode = 26;

// Boxes are given on a sheet of this size, whatever the resolution.
inline constexpr int kSheetWidth = 720, kSheetHeight = 540;

struct KeyFrame {
  long frame = 0;
  // How far the object then lies to the right of its box.
  long shift = 0;
};

struct Node {
  long type = kTextNode;
  std::string name;
  std::string text;
  RECT box{60, 60, 660, 140};
  uint32_t color = 0xFFFFFF;
  Picture image;
  std::vector<KeyFrame> keyFrames;
  std::vector<Node> children;
  long inTime = 0;
  long outTime = 0;
  // The kind under which a plug-in registers properties, and the values that these have been given.
  std::string kind;
  std::map<std::string, std::string> properties;
  // Given when the node comes onto a stage.
  int id = 0;
};

struct Scene {
  std::string description;
  std::vector<Node> nodes;
  // What NodeCount answers in place of the number of nodes, as a faulty host may.
  std::optional<long> claimedNodeCount;
  // More than one makes the scene an animation.
  long frameCount = 1;
  long width = kSheetWidth;
  long height = kSheetHeight;
  double pixelAspect = 1.0;
  // The backdrop fades from one colour to the other, behind the background picture.
  uint32_t topColor = 0x0B1F3F;
  uint32_t bottomColor = 0x1E5A96;
  Picture background;
  bool fitBackground = true;
  // The font table of an exported graphics-machine message: up to sixteen indices.
  std::vector<uint16_t> fonts;
};

Picture RenderScene(const Scene& scene, long frame);

}  // namespace standin
