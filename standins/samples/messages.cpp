/*
 * Builds the sample messages and saves them under fixed numbers. Small functions make single
 * nodes, LowerThird, Headline and Table arrange them into scenes, and SlidingIn and With take a
 * scene by value and return it changed, so that they can be nested. Number 8 is the one message
 * saved without tags.
 */
#include "framework/path.h"
#include "framework/text.h"
#include "standins/host/message_file.h"
#include "standins/samples/samples.h"

namespace standin {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kNavy = 0x10243F, kAmber = 0xF2A93B, kRed = 0xC8202F, kGreen = 0x1E8A4C;

Node Panel(const std::string& name, const RECT& box, uint32_t color) {
  return {.type = kPanelNode, .name = name, .box = box, .color = color};
}

// The type is left out, so a label relies on the default that Node gives it.
Node Label(const std::string& name, const std::string& text, const RECT& box, uint32_t color = kWhite) {
  return {.name = name, .text = text, .box = box, .color = color};
}

Node Photo(Daytime daytime) {
  return {.type = kImageNode,
          .name = "Photo",
          .box = {0, 0, kSheetWidth, kSheetHeight},
          .image = Landscape(daytime, 480, 360)};
}

// Makes the nodes from `first` on slide into place, one after the other.
Scene SlidingIn(Scene scene, size_t first) {
  scene.frameCount = 60;
  // Nodes before `first` stay without key frames: 4 spares the photo, the bars and the accent of a
  // lower third, and 2 spares the title of a table. The middle key grows with the index, from 140
  // for node 4 to 160 for node 5.
  for (size_t i = first; i < scene.nodes.size(); ++i)
    scene.nodes[i].keyFrames = {{0, 0}, {20, 60 + 20 * static_cast<long>(i)}, {40, 0}};
  return scene;
}

// Adds an object that is not drawn, but is marked in the message list.
Scene With(long type, Scene scene) {
  // The new node goes to the end and gets no key frames as long as With is wrapped around
  // SlidingIn. The other way round it would be given them too.
  scene.nodes.push_back({.type = type, .name = type == kClipNode ? "Clip" : "Mix"});
  return scene;
}

Scene LowerThird(const std::string& name, const std::string& role, Daytime daytime) {
  return {.description = name,
          .nodes = {Photo(daytime), Panel("Name bar", {40, 380, 680, 452}, kWhite),
                    Panel("Role bar", {40, 452, 680, 496}, kNavy), Panel("Accent", {40, 380, 56, 496}, kAmber),
                    Label("Name", name, {76, 384, 670, 448}, kNavy), Label("Role", role, {78, 456, 670, 492})}};
}

Scene Headline(const std::string& first, const std::string& second, uint32_t top, uint32_t bottom) {
  return {.description = first + ' ' + second,
          .nodes = {Label("First line", first, {60, 130, 700, 260}), Label("Second line", second, {60, 250, 700, 380}),
                    Panel("Rule", {64, 392, 420, 406}, kAmber)},
          .topColor = top,
          .bottomColor = bottom};
}

Scene Table(const std::string& title, uint32_t color, const std::vector<std::pair<std::string, long>>& rows) {
  Scene scene{.description = title,
              .nodes = {Panel("Title bar", {0, 40, 720, 140}, color), Label("Title", title, {50, 48, 700, 132})}};
  for (long top = 180; const auto& [name, value] : rows) {
    // A bar is 14 units long for each point: 27 points run from 280 to 658. From 32 points on, a
    // bar would pass 720, where the title bar ends.
    Node bar = Panel(name, {280, top, 280 + 14 * value, top + 56}, kAmber);
    // As children of the bar, the two labels are not in scene.nodes, so SlidingIn gives key frames
    // to the row as a whole and its index counts rows, not labels.
    bar.children = {Label("Name", name, {50, top, 270, top + 56}),
                    Label("Value", std::to_string(value), {292, top, 400, top + 56}, kNavy)};
    scene.nodes.push_back(bar);
    // Rows are 56 high with a gap of 24, so the fourth starts at 420 and ends at 476.
    top += 80;
  }
  return scene;
}

}  // namespace

void WriteSampleMessages(const std::string& folder) {
  const Scene weather =
      Table("Tomorrow", 0x1F8FD0, {{"Harbour", 19}, {"Uplands", 14}, {"Old Town", 22}, {"Islands", 17}});
  const Scene league =
      Table("League table", kGreen, {{"Rovers", 27}, {"Athletic", 24}, {"United", 18}, {"Wanderers", 11}});
  const std::pair<Scene, const char*> show[] = {
      {SlidingIn(LowerThird("Maren Oakhollow", "Harbour correspondent", Daytime::kDusk), 4), "name, harbour"},
      {With(kClipNode, SlidingIn(Headline("EVENING", "NEWS", 0x0B1F3F, 0x1E5A96), 0)), "opener"},
      {LowerThird("Tobin Ashgrove", "Live from the regatta", Daytime::kNoon), "name, regatta"},
      {With(kMixNode, SlidingIn(Headline("BREAKING", "STORY", 0x4A0810, kRed), 0)), "alert"},
      {With(kClipNode, With(kMixNode, SlidingIn(weather, 2))), "weather"},
      {league, "sport, table"},
      {Table("Council vote", kRed, {{"For", 26}, {"Against", 15}, {"Absent", 5}}), "politics"}};
  // The place in the list decides the file name. WriteSampleDetails picks 00000001, 00000003 and
  // 00000007 by name, so a new order here changes which scenes it works on.
  for (int number = 1; const auto& [scene, keyWords] : show)
    SaveTaggedMessage(JoinPath(folder, Format("%08d.tms", number++)), scene, keyWords);
  // Without tags, so that its thumbnail offers the Make button.
  SaveMessage(JoinPath(folder, "00000008.tms"), Headline("GOOD", "NIGHT", 0x120A2E, 0x4B2A86));
  // WriteSamples makes these two subfolders beforehand. The weather scene is the bare table here,
  // without the key frames and the two added nodes of number 5.
  SaveTaggedMessage(JoinPath(folder, R"(Sport\00000101.tms)"), league, "sport, table");
  SaveTaggedMessage(JoinPath(folder, R"(Weather\00000201.tms)"), weather, "weather");
}

}  // namespace standin
