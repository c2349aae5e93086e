// The tree drawer keeps, for a node with many children, the list of those that can draw: the
// picture must be the one a fresh drawer makes after every kind of change to the tree (a child
// added deep down, removed, moved, hidden), and nodes whose class draws nothing make no item.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/canvas_drawer.h"
#include "engine/core/node2d.h"
#include "engine/core/scene_tree.h"
#include "engine/render/renderer.h"

using namespace eng;

namespace {

constexpr int W = 128, H = 16;

// A 2 x 2 square where it stands.
struct Painter : Node2D {
    Color colour = WHITE;
    void _draw(Canvas& c) override { c.rect({0, 0, 2, 2}, colour); }
};

class DrawerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(renderer.init(nullptr, {W, H})); }
    void TearDown() override { renderer.shutdown(); }
    Image picture(CanvasDrawer& d) {
        renderer.begin_frame(BLACK);
        d.draw(tree, renderer.canvas(), {W, H}, nullptr);
        renderer.end_frame();
        return renderer.capture();
    }
    bool same(const Image& a, const Image& b) {
        return a.width() == b.width() && a.height() == b.height() &&
               std::equal(a.data(), a.data() + static_cast<size_t>(a.width()) * a.height() * 4, b.data());
    }
    Renderer renderer;
    SceneTree tree;
};

}  // namespace

TEST_F(DrawerTest, AParentOfManyDrawsWhatAFreshDrawerDraws) {
    // A row of 60 quiet nodes (no drawing of their own), a few of them painters.
    auto* row = tree.root()->make_child<Node2D>("row");
    std::vector<Node2D*> cells;
    for (int i = 0; i < 60; ++i) {
        Node2D* n = i % 20 == 7 ? static_cast<Node2D*>(row->make_child<Painter>()) : row->make_child<Node2D>();
        n->position = {2.0f * i, 2};
        cells.push_back(n);
    }
    CanvasDrawer kept;
    struct Case {
        const char* what;
        std::function<void()> change;
        int items;
    };
    Painter* deep = nullptr;
    const Case cases[] = {
        {"as built", [] {}, 3},
        {"a painter under a quiet node", [&] { deep = cells[30]->make_child<Painter>(); deep->position = {0, 6}; }, 4},
        {"a quiet node hidden above it", [&] { cells[30]->visible = false; }, 3},
        {"shown again", [&] { cells[30]->visible = true; }, 4},
        {"a painter's colour", [&] { deep->colour = Color::hex("ff0000"); }, 4},
        {"a quiet node moved first", [&] { row->move_child(cells[59], 0); }, 4},
        {"the deep painter moved", [&] { cells[30]->position = {100, 2}; }, 4},
        {"the deep painter taken out", [&] { cells[30]->remove_child(deep).reset(); }, 3},
        {"a painter freed", [&] { cells[27]->queue_free(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        tree.advance_frame(1.0 / 60);
        const Image got = picture(kept);
        EXPECT_EQ(kept.items_drawn(), c.items) << "nodes that draw nothing make no item";
        CanvasDrawer fresh;
        EXPECT_TRUE(same(got, picture(fresh)));
        EXPECT_EQ(fresh.items_drawn(), c.items);
    }
}
