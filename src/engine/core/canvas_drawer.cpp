#include "engine/core/canvas_drawer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera2d.h"
#include "engine/core/canvas_layer.h"
#include "engine/core/lights.h"
#include "engine/core/parallax_layer.h"
#include "engine/core/scene_tree.h"

namespace eng {

namespace {
constexpr int MAX_PARALLAX_COPIES = 64;
// Nodes with at least this many children keep the list of those that can draw; lists not read
// for this many draws are let go.
constexpr size_t KEPT_MIN_CHILDREN = 32;
constexpr uint64_t KEPT_IDLE_DRAWS = 600;
// Subtrees with a known extent are skipped this far (in target pixels) outside the view, so
// whatever they paint on first sight is ready a little before it shows.
constexpr float CULL_MARGIN = 96.0f;

Rect2 bounds_of(const Transform2D& xf, Rect2 r) {
    Vec2 a = xf.xform(r.pos), b = xf.xform({r.right(), r.top()});
    Vec2 c = xf.xform({r.left(), r.bottom()}), d = xf.xform(r.end());
    float l = std::min({a.x, b.x, c.x, d.x}), t = std::min({a.y, b.y, c.y, d.y});
    float rr = std::max({a.x, b.x, c.x, d.x}), bb = std::max({a.y, b.y, c.y, d.y});
    return {l, t, rr - l, bb - t};
}

// Whether anything in n's subtree can reach the drawer: an item that draws, a light, an ambient
// tint, a canvas layer or a parallax layer.
bool has_content(const Node* n) {
    switch (n->draw_kind()) {
        case DrawKind::Plain: break;
        case DrawKind::Item:
            if (n->has_draw_hook()) return true;
            break;
        default: return true;
    }
    for (const auto& c : n->children())
        if (has_content(c.get())) return true;
    return false;
}
}  // namespace

const std::vector<Node*>& CanvasDrawer::kept_children(Node* n) {
    Kept& k = kept_[n->id()];
    if (k.used == 0 || k.stamp != n->subtree_stamp()) {
        k.children.clear();
        for (const auto& c : n->children())
            if (has_content(c.get())) k.children.push_back(c.get());
        k.stamp = n->subtree_stamp();
    }
    k.used = draws_;
    return k.children;
}

template <class F>
void CanvasDrawer::each_child(Node* n, F&& f) {
    const auto& all = n->children();
    if (all.size() < KEPT_MIN_CHILDREN) {
        for (const auto& c : all) f(c.get());
        return;
    }
    for (Node* c : kept_children(n)) f(c);
}

void CanvasDrawer::draw(SceneTree& tree, Canvas& canvas, Vec2 view_size, const LightPass& light_pass) {
    // The canvases and their item lists are kept from frame to frame (cleared, not freed).
    used_ = 0;
    lights_.clear();
    ambient_ = WHITE;
    ambient_set_ = false;
    view_ = view_size;
    cull_ = Rect2{-CULL_MARGIN, -CULL_MARGIN, view_size.x + 2 * CULL_MARGIN, view_size.y + 2 * CULL_MARGIN};
    seq_ = 0;
    items_drawn_ = 0;
    items_culled_ = 0;
    ++draws_;
    if (draws_ % KEPT_IDLE_DRAWS == 0)
        std::erase_if(kept_, [&](const auto& e) { return e.second.used + KEPT_IDLE_DRAWS < draws_; });

    Camera2D* cam = Camera2D::current();
    world_xf_ = cam ? cam->view_transform(view_size) : Transform2D{};
    corner_ = cam ? cam->view_corner(view_size) : Vec2{};
    zoom_ = cam ? cam->zoom.x : 1.0f;

    new_canvas(0);
    Ctx root{0, world_xf_, Transform2D{}, WHITE, 0, false, {}, true};
    walk(tree.root(), root);
    lights_seen_ = static_cast<int>(lights_.size());

    // Canvases by layer; the world first among equals, then creation order.
    order_.clear();
    for (int i = 0; i < used_; ++i) order_.push_back(&canvases_[static_cast<size_t>(i)]);
    std::stable_sort(order_.begin(), order_.end(), [](Canvas_* a, Canvas_* b) { return a->layer < b->layer; });

    auto draw_item = [&](const Item& it) {
        canvas.set_transform(it.xf);
        canvas.reset_local_transform();
        canvas.set_modulate(it.mod);
        canvas.set_blend(it.node->blend);
        canvas.set_flat(it.node->flat);
        canvas.set_clip(it.has_clip ? std::optional<Rect2>(it.clip) : std::nullopt);
        it.node->_draw(canvas);
        ++items_drawn_;
    };
    auto before = [](const Item& a, const Item& b) { return a.z != b.z ? a.z < b.z : a.seq < b.seq; };

    for (Canvas_* c : order_) {
        // Items come in tree order; most frames nothing is out of z order, and then there is
        // nothing to sort.
        if (!std::is_sorted(c->items.begin(), c->items.end(), before))
            std::stable_sort(c->items.begin(), c->items.end(), before);
        bool world = c == &canvases_[0];
        bool lighting = world && light_pass && (!lights_.empty() || (ambient_set_ && !(ambient_ == WHITE)));
        if (!lighting) {
            for (const Item& it : c->items) draw_item(it);
            continue;
        }
        for (const Item& it : c->items)
            if (!it.node->unshaded) draw_item(it);
        canvas.set_clip(std::nullopt);
        light_pass(ambient_, lights_);
        for (const Item& it : c->items)
            if (it.node->unshaded) draw_item(it);
    }
    canvas.set_clip(std::nullopt);
    canvas.set_transform(Transform2D{});
    canvas.reset_local_transform();
    canvas.set_modulate(WHITE);
    canvas.set_blend(BlendMode::Normal);
    canvas.set_flat(false);
}

int CanvasDrawer::new_canvas(int layer) {
    if (used_ == static_cast<int>(canvases_.size())) canvases_.emplace_back();
    Canvas_& c = canvases_[static_cast<size_t>(used_)];
    c.layer = layer;
    c.seq = used_;
    c.items.clear();
    return used_++;
}

void CanvasDrawer::emit(Node2D* n, const Ctx& ctx, const Transform2D& global, Color mod, int z) {
    Item it{n, ctx.canvas_xf * global, mod * n->self_modulate, z, seq_++, ctx.has_clip, ctx.clip};
    canvases_[static_cast<size_t>(ctx.canvas)].items.push_back(it);
}

void CanvasDrawer::walk(Node* n, Ctx ctx) {
    if (n->is_queued_for_deletion()) return;

    switch (n->draw_kind()) {
        case DrawKind::Layer: {
            auto* layer = static_cast<CanvasLayer*>(n);
            if (!layer->visible) return;
            const int i = new_canvas(layer->layer);
            Ctx c{i, layer->transform(), Transform2D{}, WHITE, 0, false, {}, false};
            each_child(n, [&](Node* ch) { walk(ch, c); });
            return;
        }
        case DrawKind::Modulate: {
            auto* mod = static_cast<CanvasModulate*>(n);
            if (ctx.world && mod->visible && !ambient_set_) {
                ambient_ = mod->color;
                ambient_set_ = true;
            }
            return;
        }
        case DrawKind::Plain: {
            // A plain node breaks the transform chain but passes its children on.
            Ctx c = ctx;
            c.parent_xf = Transform2D{};
            each_child(n, [&](Node* ch) { walk(ch, c); });
            return;
        }
        default: break;
    }

    auto* n2 = static_cast<Node2D*>(n);
    if (!n2->visible) return;
    const DrawKind kind = n->draw_kind();

    if (kind == DrawKind::Light) {
        auto* light = static_cast<PointLight2D*>(n);
        if (ctx.world && light->enabled && light->texture) {
            Transform2D g = ctx.parent_xf * light->transform();
            LightInstance li;
            li.position = ctx.canvas_xf.xform(g.xform(light->offset));
            li.texture = light->texture;
            li.scale = light->texture_scale * zoom_ * std::fabs(g.get_scale().x);
            li.color = light->color;
            li.energy = light->energy;
            lights_.push_back(li);
        }
    }

    Color mod = ctx.mod * n2->modulate;
    int z = n2->z_as_relative ? ctx.z + n2->z_index : n2->z_index;

    // Parallax layers place themselves from the camera and may repeat their content.
    if (kind == DrawKind::Parallax && ctx.world) {
        auto* px = static_cast<ParallaxLayer*>(n);
        Vec2 origin = corner_ + px->screen_origin(corner_);
        Vec2 span = view_ / std::max(0.0001f, zoom_);
        auto range = [&](float o, float period, float lo, float len, int& k0, int& k1) {
            if (period <= 0.0f) {
                k0 = k1 = 0;
                return;
            }
            k0 = static_cast<int>(std::floor((lo - o) / period)) - 1;
            k1 = static_cast<int>(std::ceil((lo + len - o) / period));
            if (k1 - k0 > MAX_PARALLAX_COPIES) k1 = k0 + MAX_PARALLAX_COPIES;
        };
        int x0, x1, y0, y1;
        range(origin.x, px->repeat_size.x, corner_.x, span.x, x0, x1);
        range(origin.y, px->repeat_size.y, corner_.y, span.y, y0, y1);
        for (int ky = y0; ky <= y1; ++ky)
            for (int kx = x0; kx <= x1; ++kx) {
                Vec2 p = origin + Vec2{kx * px->repeat_size.x, ky * px->repeat_size.y};
                walk_copy(n2, ctx, Transform2D::make(p, px->rotation, px->scale), mod, z);
            }
        return;
    }
    walk_copy(n2, ctx, ctx.parent_xf * n2->transform(), mod, z);
}

void CanvasDrawer::walk_copy(Node2D* n2, const Ctx& ctx, const Transform2D& global, Color mod, int z) {
    if (std::optional<Rect2> r = n2->cull_rect(); r && !bounds_of(ctx.canvas_xf * global, *r).intersects(cull_)) {
        ++items_culled_;
        return;
    }
    Ctx c = ctx;
    c.parent_xf = global;
    c.mod = mod;
    c.z = z;
    if (n2->clip) {
        Rect2 r = bounds_of(ctx.canvas_xf * global, *n2->clip);
        c.clip = ctx.has_clip ? ctx.clip.intersection(r) : r;
        c.has_clip = true;
    }
    auto behind = [](const Node* ch) {
        const DrawKind k = ch->draw_kind();
        return k != DrawKind::Plain && k != DrawKind::Layer && k != DrawKind::Modulate &&
               static_cast<const Node2D*>(ch)->show_behind_parent;
    };
    // Children drawn behind their parent come first in the order, then the parent.
    each_child(n2, [&](Node* ch) {
        if (behind(ch)) walk(ch, c);
    });
    // A node whose class draws nothing has no item.
    if (n2->has_draw_hook()) emit(n2, c, global, mod, z);
    each_child(n2, [&](Node* ch) {
        if (!behind(ch)) walk(ch, c);
    });
}

}  // namespace eng
