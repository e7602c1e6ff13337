#include "engine/draw_list.h"

#include "engine/node.h"

namespace engine {
namespace {
void collect(const Node& node, const Affine& parentToWorld, DrawList& list) {
    if (!node.isVisible()) return;
    Affine toWorld = parentToWorld * node.nodeToParentTransform();
    node.draw(list, toWorld);
    for (const auto& child : node.children()) collect(*child, toWorld, list);
}
}  // namespace

void collectDrawList(const Node& root, DrawList& list) { collect(root, Affine{}, list); }

}  // namespace engine
