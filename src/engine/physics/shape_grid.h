// Broad phase of the physics world: a uniform grid (spatial hash) of the shapes that do not
// move on their own (static terrain and moving platforms). Queries always come back sorted,
// so what a move or a ray finds never depends on hash order.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math/vec2.h"
#include "engine/physics/physics_types.h"

namespace eng {

struct ShapeKey {
    BodyId body = NO_BODY;
    uint32_t shape = 0;
    auto operator<=>(const ShapeKey&) const = default;
};

class ShapeGrid {
public:
    static constexpr float CELL = 64.0f;
    // A shape covering more cells than this (or with a non-finite box) is kept in a short
    // list that every query scans, so an absurd box cannot blow up memory.
    static constexpr int64_t MAX_CELLS_PER_SHAPE = 4096;

    void insert(ShapeKey key, const Rect2& world);
    void remove(ShapeKey key, const Rect2& world);

    // Every shape whose cells meet the area (a superset of the shapes that touch it), sorted
    // and without repeats, appended to out after clearing it.
    void query(const Rect2& area, std::vector<ShapeKey>& out) const;

    // Walks the cells along the segment in order, calling visit(shapes_of_cell, t_leave) for
    // each (t_leave = fraction of the segment where it leaves the cell); stops when visit
    // returns false. The oversized list comes first, with t_leave 0.
    template <class F>
    void walk_segment(Vec2 from, Vec2 to, F&& visit) const;

private:
    struct CellRange {
        int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        int64_t count() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
    };
    static bool range_of(const Rect2& r, CellRange& out);
    static int64_t cell_of(double v);
    static int64_t key_of(int64_t cx, int64_t cy) { return (cx << 32) ^ (cy & 0xffffffffLL); }
    const std::vector<ShapeKey>* cell(int64_t cx, int64_t cy) const;
    std::vector<ShapeKey> all_cell_shapes() const;

    // The cells that hold shapes, by key: open addressing with linear probing, so a look-up is
    // a hash and a short scan of one array, and filling a big room's terrain allocates only the
    // cells' own lists. A slot whose key is EMPTY is free (no cell has that key).
    class Cells {
    public:
        const std::vector<ShapeKey>* find(int64_t key) const;
        std::vector<ShapeKey>* find(int64_t key) {
            return const_cast<std::vector<ShapeKey>*>(static_cast<const Cells&>(*this).find(key));
        }
        std::vector<ShapeKey>& operator[](int64_t key);  // made empty when missing
        void erase(int64_t key);
        template <class F>
        void for_each(F&& f) const {
            for (const Slot& s : slots_)
                if (s.key != EMPTY) f(s.shapes);
        }

    private:
        static constexpr int64_t EMPTY = INT64_MIN;
        struct Slot {
            int64_t key = EMPTY;
            std::vector<ShapeKey> shapes;
        };
        size_t home(int64_t key) const;
        void grow();
        std::vector<Slot> slots_;  // a power of two long, at most half full
        size_t used_ = 0;
    };

    Cells cells_;
    std::vector<ShapeKey> oversized_;
};

template <class F>
void ShapeGrid::walk_segment(Vec2 from, Vec2 to, F&& visit) const {
    if (!oversized_.empty() && !visit(oversized_, 0.0)) return;
    const double fx = from.x, fy = from.y;
    const double dx = double(to.x) - fx, dy = double(to.y) - fy;
    int64_t cx = cell_of(fx), cy = cell_of(fy);
    const int64_t ex = cell_of(to.x), ey = cell_of(to.y);
    const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    const int sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    constexpr double INF = 1e300;
    double tmx = sx > 0 ? ((cx + 1) * double(CELL) - fx) / dx : sx < 0 ? (cx * double(CELL) - fx) / dx : INF;
    double tmy = sy > 0 ? ((cy + 1) * double(CELL) - fy) / dy : sy < 0 ? (cy * double(CELL) - fy) / dy : INF;
    const double tdx = sx != 0 ? CELL / std::abs(dx) : INF;
    const double tdy = sy != 0 ? CELL / std::abs(dy) : INF;
    int64_t steps = (ex > cx ? ex - cx : cx - ex) + (ey > cy ? ey - cy : cy - ey) + 1;
    if (steps > MAX_CELLS_PER_SHAPE) {  // an absurdly long ray: test everything once
        visit(all_cell_shapes(), 1.0);
        return;
    }
    static const std::vector<ShapeKey> none;
    for (int64_t i = 0; i < steps; ++i) {
        const std::vector<ShapeKey>* c = cell(cx, cy);
        double leave = std::min(tmx, tmy);
        if (!visit(c ? *c : none, std::min(leave, 1.0))) return;
        if (leave > 1.0) return;  // a segment ending on a cell line still visits the next cell
        if (tmx < tmy) {
            cx += sx;
            tmx += tdx;
        } else {
            cy += sy;
            tmy += tdy;
        }
    }
}

}  // namespace eng
