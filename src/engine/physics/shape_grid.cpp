/*
 * Sorts shape boxes into square cells of 64 units held in a hash table, so that a query reads only
 * the lists of the cells its area meets. Both insert and remove turn a box into cells through
 * range_of, and a box it refuses goes to a sorted side list. So remove needs the same box insert
 * got: a different one can leave keys behind in cells it does not visit.
 */
#include "engine/physics/shape_grid.h"

namespace eng {

namespace {
// Cell coordinates are kept well inside 32 bits so the packed key never collides.
constexpr int64_t CELL_LIMIT = int64_t(1) << 30;
}  // namespace

int64_t ShapeGrid::cell_of(double v) {
    if (!std::isfinite(v)) return 0;
    // Floor rather than a cast, which would round towards zero: -1 belongs to cell -1, not to cell
    // 0. The limits are compared as doubles, before a cast that could overflow.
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
    // The far edge counts as well: a box from 0 to 64 takes cells 0 and 1 on that axis.
    out.x1 = cell_of(r.right());
    out.y0 = cell_of(r.top());
    out.y1 = cell_of(r.bottom());
    return out.x1 - out.x0 < MAX_CELLS_PER_SHAPE && out.y1 - out.y0 < MAX_CELLS_PER_SHAPE &&
           out.count() <= MAX_CELLS_PER_SHAPE;
}

size_t ShapeGrid::Cells::home(int64_t key) const {
    // The keys pack two small coordinates: mixed (splitmix64's finaliser) before the mask.
    uint64_t h = static_cast<uint64_t>(key);
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    h ^= h >> 31;
    // The mask works as a modulo only while the table's length is a power of two, and needs a
    // table that is not empty.
    return static_cast<size_t>(h) & (slots_.size() - 1);
}

const std::vector<ShapeKey>* ShapeGrid::Cells::find(int64_t key) const {
    if (slots_.empty()) return nullptr;
    // The scan needs no bound because at least half the slots are EMPTY.
    for (size_t i = home(key);; i = (i + 1) & (slots_.size() - 1)) {
        const Slot& s = slots_[i];
        if (s.key == key) return &s.shapes;
        if (s.key == EMPTY) return nullptr;
    }
}

std::vector<ShapeKey>& ShapeGrid::Cells::operator[](int64_t key) {
    // Checked before the key is looked up, so even a key already present can set off a growth.
    // With 64 slots and 32 used, 2 * 33 > 64 does. Growth moves the lists, so a returned reference
    // must not be kept across calls.
    if (2 * (used_ + 1) > slots_.size()) grow();
    size_t i = home(key);
    for (; slots_[i].key != EMPTY; i = (i + 1) & (slots_.size() - 1))
        if (slots_[i].key == key) return slots_[i].shapes;
    slots_[i].key = key;
    ++used_;
    return slots_[i].shapes;
}

void ShapeGrid::Cells::grow() {
    std::vector<Slot> old(std::max<size_t>(64, 2 * slots_.size()));
    // After the swap slots_ is the blank, longer table and old holds the entries to place again;
    // used_ stays, as the keys are the same.
    old.swap(slots_);
    for (Slot& s : old) {
        if (s.key == EMPTY) continue;
        size_t i = home(s.key);
        while (slots_[i].key != EMPTY) i = (i + 1) & (slots_.size() - 1);
        slots_[i].key = s.key;
        slots_[i].shapes = std::move(s.shapes);
    }
}

void ShapeGrid::Cells::erase(int64_t key) {
    if (slots_.empty()) return;
    const size_t mask = slots_.size() - 1;
    size_t i = home(key);
    while (slots_[i].key != key) {
        if (slots_[i].key == EMPTY) return;
        i = (i + 1) & mask;
    }
    // Later slots of the probe run move back into the hole when their home allows it, so a
    // look-up never stops early at a gap.
    for (size_t j = (i + 1) & mask; slots_[j].key != EMPTY; j = (j + 1) & mask) {
        const size_t h = home(slots_[j].key);
        // The slot at j may fill the hole at i unless its home lies cyclically in (i, j].
        const bool queda = i <= j ? (i < h && h <= j) : (i < h || h <= j);
        // With the hole at 5, a key at 6 whose home is 6 stays, while one at 7 whose home is 5
        // moves and leaves the hole at 7.
        if (queda) continue;
        slots_[i].key = slots_[j].key;
        slots_[i].shapes = std::move(slots_[j].shapes);
        i = j;
    }
    slots_[i].key = EMPTY;
    // operator[] hands out a free slot's list as it finds it, so the list has to be empty here.
    slots_[i].shapes = {};
    --used_;
}

const std::vector<ShapeKey>* ShapeGrid::cell(int64_t cx, int64_t cy) const { return cells_.find(key_of(cx, cy)); }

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
            const int64_t k = key_of(x, y);
            std::vector<ShapeKey>* v = cells_.find(k);
            if (!v) continue;
            v->erase(std::remove(v->begin(), v->end(), key), v->end());
            // Erasing can shift other lists between slots, so v must not be used after this.
            if (v->empty()) cells_.erase(k);
        }
}

std::vector<ShapeKey> ShapeGrid::all_cell_shapes() const {
    std::vector<ShapeKey> all;
    cells_.for_each([&](const std::vector<ShapeKey>& v) { all.insert(all.end(), v.begin(), v.end()); });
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
    // A shape spanning several cells was added once for each; unique drops only neighbours, so the
    // sort comes first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace eng
