#include "standins/host/studio.h"

namespace standin {
namespace {

void Number(Node& node) {
  static std::atomic<int> lastId;
  node.id = ++lastId;
  for (Node& child : node.children) Number(child);
}

Node* FindAmong(std::vector<Node>& nodes, int id) {
  for (Node& node : nodes)
    if (Node* const found = node.id == id ? &node : FindAmong(node.children, id)) return found;
  return nullptr;
}

}  // namespace

Stage::Stage(Scene opened, std::string openedFrom) : scene(std::move(opened)), path(std::move(openedFrom)) {
  Number(light);
  for (Node& node : scene.nodes) Number(node);
}

void Stage::Add(Node node) {
  Number(node);
  activeId = node.id;
  scene.nodes.push_back(std::move(node));
}

Node* Stage::Find(int id) { return id == light.id ? &light : FindAmong(scene.nodes, id); }

}  // namespace standin
