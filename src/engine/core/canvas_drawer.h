// Draws a scene tree: gathers the visible items of every canvas, orders them, and issues their
// drawing with the right transform, colour, blend and clip. The world canvas (items outside any
// CanvasLayer) goes through the current camera and the light pass.
//
// A frame costs what it shows: subtrees with a known extent (Node2D::cull_rect) are skipped while
// out of view, nodes whose class draws nothing make no item, and a node with many children keeps
// the list of those that can draw anything at all (a room's thousand blocks with no picture of
// their own are not visited), made again only when its subtree changes shape.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/render/canvas.h"
#include "engine/render/light.h"

namespace eng {

class SceneTree;
class Node;
class Node2D;

class CanvasDrawer {
public:
    // Called between the lit and the unshaded items of the world canvas when lighting is on.
    using LightPass = eng::LightPass;

    void draw(SceneTree& tree, Canvas& canvas, Vec2 view_size, const LightPass& light_pass);

    // Statistics of the last draw.
    int items_drawn() const { return items_drawn_; }
    int lights_seen() const { return lights_seen_; }
    // Subtrees skipped because their extent lay outside the view.
    int items_culled() const { return items_culled_; }

    struct Item {
        Node2D* node;
        Transform2D xf;
        Color mod;
        int z;
        int seq;
        bool has_clip;
        Rect2 clip;
    };
    struct Canvas_ {
        int layer;
        int seq;
        std::vector<Item> items;
    };

private:
    struct Ctx {
        int canvas;  // index into canvases_
        Transform2D canvas_xf;
        Transform2D parent_xf;  // global transform of the nearest Node2D chain
        Color mod;
        int z;
        bool has_clip;
        Rect2 clip;
        bool world;
    };
    void walk(Node* n, Ctx ctx);
    // The children of n worth visiting: all of them, or for a node with many, those whose
    // subtree holds something to draw.
    template <class F>
    void each_child(Node* n, F&& f);
    const std::vector<Node*>& kept_children(Node* n);
    // One placement of a 2D node (a parallax layer has several): its item and its children.
    void walk_copy(Node2D* n2, const Ctx& ctx, const Transform2D& global, Color mod, int z);
    void emit(Node2D* n, const Ctx& ctx, const Transform2D& global, Color mod, int z);
    int new_canvas(int layer);

    struct Kept {
        uint64_t stamp = 0;  // the node's subtree stamp when the list was made
        uint64_t used = 0;   // the last draw that read it
        std::vector<Node*> children;
    };
    std::unordered_map<uint64_t, Kept> kept_;  // by node id
    uint64_t draws_ = 0;

    std::vector<Canvas_> canvases_;  // the first used_ are this frame's
    int used_ = 0;
    std::vector<Canvas_*> order_;
    Rect2 cull_;
    std::vector<LightInstance> lights_;
    Color ambient_ = WHITE;
    bool ambient_set_ = false;
    Vec2 view_;
    Vec2 corner_;
    Transform2D world_xf_;
    float zoom_ = 1.0f;
    int seq_ = 0;
    int items_drawn_ = 0;
    int lights_seen_ = 0;
    int items_culled_ = 0;
};

}  // namespace eng
