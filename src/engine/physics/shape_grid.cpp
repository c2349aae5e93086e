#include "engine/physics/shape_grid.h"

namespace eng {

namespace {
// Cell coordinates are kept well inside 32 bits so the packed key never collides.
constexpr int64_t CELL_LIMIT = int64_t(1) << 30;
}  // namespace

int64_t ShapeGrid::cell_of(double v) {
    if (!std::isfinite(v)) return 0;
    double c = std::floor(v / double(CELL));
    if (c < -double(CELL_LIMIT)) return -CELL_LIMIT;
    if (c > double(CELL_LIMIT)) return CELL_LIMIT;
    return int64_t(c);
}

bool ShapeGrid::range_of(const Rect2& r, CellRange& out) {
    if (!std::isfinite(r.pos.x) || !std::isfinite(r.pos.y) || !std::isfinite(r.size.x) ||
        !std::isfinite(r.size.y))
        return false;
    out.x0 = cell_of(r.left());
    out.x1 = cell_of(r.right());
    out.y0 = cell_of(r.top());
    out.y1 = cell_of(r.bottom());
    return out.x1 - out.x0 < MAX_CELLS_PER_SHAPE && out.y1 - out.y0 < MAX_CELLS_PER_SHAPE &&
           out.count() <= MAX_CELLS_PER_SHAPE;
}

const std::vector<ShapeKey>* ShapeGrid::cell(int64_t cx, int64_t cy) const {
    auto it = cells_.find(key_of(cx, cy));
    return it == cells_.end() ? nullptr : &it->second;
}

void ShapeGrid::insert(ShapeKey key, const Rect2& world) {
    CellRange cr;
    if (!range_of(world, cr)) {
        oversized_.insert(std::lower_bound(oversized_.begin(), oversized_.end(), key), key);
        return;
    }
    for (int64_t y = cr.y0; y <= cr.y1; ++y)
        for (int64_t x = cr.x0; x <= cr.x1; ++x) cells_[key_of(x, y)].push_back(key);
}

void ShapeGrid::remove(ShapeKey key, const Rect2& world) {
    CellRange cr;
    if (!range_of(world, cr)) {
        auto it = std::lower_bound(oversized_.begin(), oversized_.end(), key);
        if (it != oversized_.end() && *it == key) oversized_.erase(it);
        return;
    }
    for (int64_t y = cr.y0; y <= cr.y1; ++y)
        for (int64_t x = cr.x0; x <= cr.x1; ++x) {
            auto it = cells_.find(key_of(x, y));
            if (it == cells_.end()) continue;
            auto& v = it->second;
            v.erase(std::remove(v.begin(), v.end(), key), v.end());
            if (v.empty()) cells_.erase(it);
        }
}

std::vector<ShapeKey> ShapeGrid::all_cell_shapes() const {
    std::vector<ShapeKey> all;
    for (const auto& [k, v] : cells_) all.insert(all.end(), v.begin(), v.end());
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

void ShapeGrid::query(const Rect2& area, std::vector<ShapeKey>& out) const {
    out.clear();
    out.insert(out.end(), oversized_.begin(), oversized_.end());
    CellRange cr;
    if (!range_of(area, cr)) {
        // A query this large (or not finite) looks at everything; the narrow phase sorts it out.
        if (std::isfinite(area.pos.x) && std::isfinite(area.pos.y) && std::isfinite(area.size.x) &&
            std::isfinite(area.size.y)) {
            auto all = all_cell_shapes();
            out.insert(out.end(), all.begin(), all.end());
        }
    } else {
        for (int64_t y = cr.y0; y <= cr.y1; ++y)
            for (int64_t x = cr.x0; x <= cr.x1; ++x)
                if (const auto* c = cell(x, y)) out.insert(out.end(), c->begin(), c->end());
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace eng
