/*
 * Moves axis-aligned bodies against each other and answers ray and overlap queries. Candidates
 * come from two sources, the grid and a sorted list of kinematic ids, so both have to be visited
 * by anything that looks for shapes. A slide pushes the mover out of overlaps, sweeps it along its
 * motion, turns the contacts into floor, wall and ceiling flags and stores them as the last slide.
 * A platform move reads that stored floor to find its riders and leaves their displacement in
 * pending_carry for their next slide. The const lookups share scratch_, so one must finish looping
 * over it before another starts.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr double EPS = TOUCH_EPSILON;
// Out-of-overlap pushes per move; each resolves one shape.
constexpr int RECOVERY_PASSES = 4;
// Slides per platform carry (a wall, then the floor along it).
constexpr int CARRY_SLIDES = 2;
// Motions shorter than this (px) are no motion at all.
constexpr double MIN_MOTION = 1e-6;

// NaN compares false with everything and would drift through the range tests, so moves and queries
// turn such input away first.
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The box of a mover's shapes when its origin is at (x, y).
box::Box mover_box(const Rect2& local, double x, double y) {
    // The sums are made in double, because the origin arrives as double; recover can add several
    // pushes without rounding each one to float.
    return {x + local.left(), y + local.top(), x + local.right(), y + local.bottom()};
}

// Goes back to float and may round the edges, so the callers grow the result by 1 px before using
// it to gather candidates.
Rect2 to_rect(const box::Box& b) {
    return Rect2(float(b.l), float(b.t), float(b.r - b.l), float(b.b - b.t));
}

// Removes the part of v that goes into a surface with this normal.
Vec2 without_into(Vec2 v, Vec2 normal) {
    // d is negative when v points against the normal. For v = (3, 4) and a floor normal (0, -1), d
    // is -4 and the result is (3, 0); for v = (3, -4), d is 4 and v stays whole, so a jump is not
    // cancelled by the floor.
    float d = v.dot(normal);
    return d < 0.0f ? v - normal * d : v;
}

// The one-axis halves of box::overlaps, with the same strict EPS. They tell whether two boxes
// share part of a face once the other axis is known to touch.
bool x_overlap(const box::Box& a, const box::Box& b) { return a.r > b.l + EPS && a.l < b.r - EPS; }
bool y_overlap(const box::Box& a, const box::Box& b) { return a.b > b.t + EPS && a.t < b.b - EPS; }

// A one-way shape takes part in a move only going down, from no deeper than its margin.
bool one_way_applies(const box::Box& mover, double motion_y, const box::Box& s, double margin) {
    // A mover above the top gives a negative depth and passes. With margin 1 and the top at 100, a
    // bottom at 100.6 still counts and one at 101.5 does not. The EPS minimum keeps a margin of 0
    // from dropping a mover that rests there with a tiny rounding overlap.
    return motion_y > 0.0 && mover.b - s.t <= std::max(margin, EPS);
}

}  // namespace

// ---------------------------------------------------------------- bodies

PhysicsWorld::Body* PhysicsWorld::find(BodyId id) {
    // Ids start at 1 and sit in slot id - 1. A removed body leaves a null slot, so its old id also
    // yields null here.
    if (id == NO_BODY || id > bodies_.size()) return nullptr;
    return bodies_[id - 1].get();
}

const PhysicsWorld::Body* PhysicsWorld::find(BodyId id) const {
    if (id == NO_BODY || id > bodies_.size()) return nullptr;
    return bodies_[id - 1].get();
}

BodyId PhysicsWorld::add_body(BodyKind kind, Vec2 position, uint64_t owner, uint32_t layer, uint32_t mask) {
    // Bodies are held by pointer, so a Body* stays valid when bodies_ grows; it ends with
    // remove_body.
    auto b = std::make_unique<Body>();
    b->id = BodyId(bodies_.size() + 1);
    b->kind = kind;
    b->pos = position;
    b->owner = owner;
    b->layer = layer;
    b->mask = mask;
    if (kind == BodyKind::Kinematic) kinematic_.push_back(b->id);  // ids only grow: stays sorted
    bodies_.push_back(std::move(b));
    return BodyId(bodies_.size());
}

int PhysicsWorld::add_shape(BodyId id, const ShapeDef& def) {
    Body* b = find(id);
    if (!b) return -1;
    Shape s;
    s.rect = def.rect.abs();
    s.one_way = def.one_way;
    // A margin that is not finite becomes the default, and a negative one becomes 0.
    s.one_way_margin = std::isfinite(def.one_way_margin) ? std::max(0.0f, def.one_way_margin) : ONE_WAY_MARGIN;
    // The first shape replaces the default bounds instead of merging with them. Movers collide as
    // this merged box: shapes spanning x 0 to 10 and 20 to 30 give 0 to 30, gap included.
    b->local_bounds = b->shapes.empty() ? s.rect : b->local_bounds.merge(s.rect);
    b->shapes.push_back(s);
    if (in_grid(*b)) {
        // Taken after push_back, which may move the vector's elements. Only the new shape is
        // inserted, as the earlier ones are already in the grid.
        Shape& added = b->shapes.back();
        added.world = Rect2(added.rect.pos + b->pos, added.rect.size);
        grid_.insert({b->id, uint32_t(b->shapes.size() - 1)}, added.world);
    }
    return int(b->shapes.size() - 1);
}

int PhysicsWorld::add_shape(BodyId id, Rect2 rect, bool one_way, float one_way_margin) {
    return add_shape(id, ShapeDef{rect, one_way, one_way_margin});
}

void PhysicsWorld::grid_insert(Body& b) {
    if (!in_grid(b)) return;
    for (uint32_t i = 0; i < b.shapes.size(); ++i) {
        // The rectangle given to the grid is kept in world, because grid_remove has to hand back
        // the same one and the queries read it from there.
        Shape& s = b.shapes[i];
        s.world = Rect2(s.rect.pos + b.pos, s.rect.size);
        grid_.insert({b.id, i}, s.world);
    }
}

void PhysicsWorld::grid_remove(Body& b) {
    if (!in_grid(b)) return;
    // Works from the stored world rectangles, not from pos, so it has to run before grid_insert
    // overwrites them.
    for (uint32_t i = 0; i < b.shapes.size(); ++i) grid_.remove({b.id, i}, b.shapes[i].world);
}

void PhysicsWorld::remove_body(BodyId id) {
    Body* b = find(id);
    if (!b) return;
    // Must come before the slot is cleared, since it reads the body's shapes to find their grid
    // entries.
    grid_remove(*b);
    if (b->kind == BodyKind::Kinematic) {
        // The binary search relies on kinematic_ being in ascending id order.
        auto it = std::lower_bound(kinematic_.begin(), kinematic_.end(), id);
        if (it != kinematic_.end() && *it == id) kinematic_.erase(it);
    }
    // The slot is emptied but not erased; erasing it would shift the index of each later id.
    bodies_[id - 1].reset();
}

bool PhysicsWorld::has_body(BodyId id) const { return find(id) != nullptr; }

void PhysicsWorld::set_enabled(BodyId id, bool enabled) {
    // The shapes keep their grid entries. Moves and queries test the flag, as they do layer and
    // mask, so a change needs no grid update.
    if (Body* b = find(id)) b->enabled = enabled;
}
bool PhysicsWorld::is_enabled(BodyId id) const {
    const Body* b = find(id);
    return b && b->enabled;
}
void PhysicsWorld::set_layer(BodyId id, uint32_t layer) {
    if (Body* b = find(id)) b->layer = layer;
}
void PhysicsWorld::set_mask(BodyId id, uint32_t mask) {
    if (Body* b = find(id)) b->mask = mask;
}
uint32_t PhysicsWorld::layer(BodyId id) const {
    const Body* b = find(id);
    // An unknown id reads as layer 0, which matches no mask.
    return b ? b->layer : 0;
}
uint32_t PhysicsWorld::mask(BodyId id) const {
    const Body* b = find(id);
    return b ? b->mask : 0;
}
uint64_t PhysicsWorld::owner(BodyId id) const {
    const Body* b = find(id);
    return b ? b->owner : 0;
}

void PhysicsWorld::set_position(BodyId id, Vec2 position) {
    Body* b = find(id);
    if (!b) return;
    grid_remove(*b);
    b->pos = position;
    grid_insert(*b);
    if (b->kind == BodyKind::Kinematic) {
        // A placed body forgets its floor. Otherwise the old platform would go on carrying it, and
        // the next slide could snap it down or add that platform's velocity. Clearing the carry
        // keeps earlier platform motion out of the next travel.
        b->last.on_floor = false;
        b->last.floor_normal = {};
        b->last.floor_body = NO_BODY;
        b->last.platform_velocity = {};
        b->pending_carry = {};
    }
}

Vec2 PhysicsWorld::position(BodyId id) const {
    const Body* b = find(id);
    return b ? b->pos : Vec2{};
}

Vec2 PhysicsWorld::velocity(BodyId id) const {
    const Body* b = find(id);
    return b ? b->velocity : Vec2{};
}

Rect2 PhysicsWorld::bounds(BodyId id) const {
    const Body* b = find(id);
    if (!b || b->shapes.empty()) return {};
    return Rect2(b->local_bounds.pos + b->pos, b->local_bounds.size);
}

const SlideResult& PhysicsWorld::last_slide(BodyId id) const {
    // One shared empty result gives unknown ids something lasting to refer to. For a real body the
    // reference follows its next slide and ends with the body.
    static const SlideResult none;
    const Body* b = find(id);
    return b ? b->last : none;
}

// ---------------------------------------------------------------- narrow phase of moves

void PhysicsWorld::gather(const Body& mover, const Rect2& area, BodyId skip, std::vector<Candidate>& out) const {
    // Broad phase for recover, sweep and test_move. One-way shapes are included, leaving each
    // caller to decide whether they count. Candidates hold Body pointers, so the list must not
    // outlive a removal.
    out.clear();
    auto consider = [&](const Body& b, uint32_t i, const Rect2& world) {
        const Shape& s = b.shapes[i];
        out.push_back({{b.id, i}, &b, box::from_rect(world), s.one_way, double(s.one_way_margin)});
    };
    // Leaves out the mover itself, and also skip, which lets a carried rider pass through the
    // platform it stands on.
    auto blocks = [&](const Body* b) {
        return b && b != &mover && b->id != skip && b->enabled && (mover.mask & b->layer) != 0;
    };
    grid_.query(area, scratch_);
    for (ShapeKey k : scratch_) {
        const Body* b = find(k.body);
        if (blocks(b)) consider(*b, k.shape, b->shapes[k.shape].world);
    }
    const box::Box a = box::from_rect(area);
    // Kinematic boxes are built from the current pos on each call, so a mover that moved a moment
    // ago is already met at its new place.
    for (BodyId id : kinematic_) {
        const Body* b = find(id);
        if (!blocks(b)) continue;
        for (uint32_t i = 0; i < b->shapes.size(); ++i) {
            Rect2 w(b->shapes[i].rect.pos + b->pos, b->shapes[i].rect.size);
            box::Box wb = box::from_rect(w);
            // Edges that just meet are let in here; the EPS tests of the callers decide later.
            if (wb.r >= a.l && wb.l <= a.r && wb.b >= a.t && wb.t <= a.b) consider(*b, i, w);
        }
    }
    // Puts both sources into one key order. Recovery pushes and ties between equal entries depend
    // on it, so without the sort the result would follow the grid's order.
    std::sort(out.begin(), out.end(), [](const Candidate& x, const Candidate& y) { return x.key < y.key; });
}

Vec2 PhysicsWorld::recover(const Body& mover, Vec2 pos, BodyId skip) const {
    if (mover.shapes.empty()) return pos;
    std::vector<Candidate> cands;
    double x = pos.x, y = pos.y;
    for (int pass = 0; pass < RECOVERY_PASSES; ++pass) {
        // Each pass gathers again around the pushed position, as a push can lead into a shape that
        // was not near before.
        box::Box m = mover_box(mover.local_bounds, x, y);
        gather(mover, to_rect(m).grow(1.0f), skip, cands);
        bool moved = false;
        for (const Candidate& c : cands) {
            if (c.one_way || !box::overlaps(m, c.world, EPS)) continue;
            // The shortest way out; ties prefer up (onto the shape), then down, left, right.
            double up = m.b - c.world.t, down = c.world.b - m.t;
            double left = m.r - c.world.l, right = c.world.r - m.l;
            // For a mover at x 0 to 10, y 93 to 103 and ground at x 0 to 100, y 100 to 120, the
            // ways out are up 3, down 27, left 10 and right 100, so y drops by 3. The equality
            // tests below are exact because best is a copy of one of the four.
            double best = std::min({up, down, left, right});
            if (best == up) y -= up;
            else if (best == down) y += down;
            else if (best == left) x -= left;
            else x += right;
            // Later candidates in this pass are tested against the pushed box, so one push that
            // clears two shapes is not made twice.
            m = mover_box(mover.local_bounds, x, y);
            moved = true;
        }
        if (!moved) break;
    }
    return {float(x), float(y)};
}

Contact PhysicsWorld::make_contact(const Candidate& c, const box::Box& at, box::Axis axis, Vec2 normal) const {
    Contact ct;
    if (axis == box::AXIS_Y) {
        // The shared part of the edge: a mover at x 0 to 10 on a box from 5 to 50 gives 5 to 10,
        // so the contact lies at 7.5. The other coordinate is taken from the collider's own face.
        double l = std::max(at.l, c.world.l), r = std::min(at.r, c.world.r);
        ct.position = {float((l + r) * 0.5), float(normal.y < 0 ? c.world.t : c.world.b)};
    } else {
        double t = std::max(at.t, c.world.t), b = std::min(at.b, c.world.b);
        ct.position = {float(normal.x < 0 ? c.world.l : c.world.r), float((t + b) * 0.5)};
    }
    ct.normal = normal;
    ct.body = c.body->id;
    ct.owner = c.body->owner;
    ct.layer = c.body->layer;
    ct.collider_velocity = c.body->velocity;
    return ct;
}

PhysicsWorld::Sweep PhysicsWorld::sweep(const Body& mover, Vec2 pos, Vec2 motion, BodyId skip) const {
    Sweep out;
    // Without a hit the whole motion is reported as travel, with no contacts and nothing
    // remaining. That includes the early return below, so callers must check for a non-finite
    // motion themselves.
    out.travel = motion;
    if (mover.shapes.empty() || !finite(motion) || motion.length_squared() <= MIN_MOTION * MIN_MOTION)
        return out;
    const double mx = motion.x, my = motion.y;
    const box::Box m = mover_box(mover.local_bounds, pos.x, pos.y);
    const box::Box end = box::offset(m, mx, my);
    // Covers the start, the end and all between. For a diagonal motion it also takes in corners
    // the mover never crosses, which box::sweep sorts out.
    const box::Box reach{std::min(m.l, end.l), std::min(m.t, end.t), std::max(m.r, end.r), std::max(m.b, end.b)};
    std::vector<Candidate> cands;
    gather(mover, to_rect(reach).grow(1.0f), skip, cands);

    int best = -1;
    // Accepted entries are below 1, so the first one found replaces this.
    double best_entry = 2.0;
    box::Axis best_axis = box::AXIS_Y;
    for (int i = 0; i < int(cands.size()); ++i) {
        const Candidate& c = cands[i];
        double entry;
        box::Axis axis;
        if (c.one_way) {
            if (!one_way_applies(m, my, c.world, c.margin)) continue;
            if (m.b - c.world.t > EPS) {
                // Sunk into the top by less than the margin: lifted back at once, unless the
                // lift would put it into something solid (a rider squeezed under a ceiling).
                if (!x_overlap(m, c.world)) continue;
                // With the top at 100 and the mover's bottom at 100.6, this is the mover raised by
                // 0.6. Only solid shapes can veto the lift. The neighbours go into a list of their
                // own because cands is still being walked.
                const box::Box lifted = box::offset(m, 0.0, c.world.t - m.b);
                std::vector<Candidate> near;
                gather(mover, to_rect(lifted).grow(1.0f), skip, near);
                bool blocked = std::any_of(near.begin(), near.end(), [&](const Candidate& o) {
                    return !o.one_way && box::overlaps(lifted, o.world, EPS);
                });
                if (blocked) continue;
                // Entry 0 ranks the lift ahead of anything met later in the motion.
                entry = 0.0;
                axis = box::AXIS_Y;
            } else {
                auto h = box::sweep(m, mx, my, c.world, EPS);
                // An entry through the side has axis X and is let through, so a mover can walk or
                // fall into a one-way shape from beside it.
                if (!h || h->started_inside || h->axis != box::AXIS_Y) continue;
                entry = h->entry;
                axis = h->axis;
            }
        } else {
            auto h = box::sweep(m, mx, my, c.world, EPS);
            if (!h || h->started_inside) continue;  // still inside after recovery: ignored
            entry = h->entry;
            axis = h->axis;
        }
        if (entry < best_entry) {  // candidates are in key order: ties keep the lower key
            best = i;
            best_entry = entry;
            best_axis = axis;
        }
    }
    if (best < 0) return out;

    // Place the mover exactly against the face that was hit; the other axis moves as far as
    // the motion had gone by then.
    const Candidate& hit = cands[best];
    // Placement uses the face and not the entry time, which lies EPS deeper. With a bottom at 90,
    // a floor at 100 and motion (8, 20), ty is 10, f is 0.5 and tx is 4. For a one-way lift ty is
    // negative, the clamp makes f 0, and the mover rises straight up.
    double tx, ty;
    Vec2 normal;
    if (best_axis == box::AXIS_Y) {
        normal = my > 0 ? Vec2{0, -1} : Vec2{0, 1};
        ty = my > 0 ? hit.world.t - m.b : hit.world.b - m.t;
        double f = my != 0 ? std::clamp(ty / my, 0.0, 1.0) : 0.0;
        tx = mx * f;
    } else {
        normal = mx > 0 ? Vec2{-1, 0} : Vec2{1, 0};
        tx = mx > 0 ? hit.world.l - m.r : hit.world.r - m.l;
        double f = mx != 0 ? std::clamp(tx / mx, 0.0, 1.0) : 0.0;
        ty = my * f;
    }
    out.travel = {float(tx), float(ty)};
    out.remainder = motion - out.travel;
    const box::Box at = box::offset(m, tx, ty);
    // The blocking contact goes in first; callers read contacts.front() for the slide normal,
    // which the contacts added below share.
    out.contacts.push_back(make_contact(hit, at, best_axis, normal));

    // Every other shape met on the same face line at the same time (a floor of several boxes,
    // a platform beside terrain) is a contact too.
    for (int i = 0; i < int(cands.size()); ++i) {
        if (i == best) continue;
        const Candidate& c = cands[i];
        bool touching;
        if (best_axis == box::AXIS_Y) {
            if (normal.y < 0)
                touching = std::abs(at.b - c.world.t) <= EPS &&
                           (!c.one_way || one_way_applies(m, my, c.world, c.margin));
            else
                touching = !c.one_way && std::abs(at.t - c.world.b) <= EPS;
            // Lying on the same line is not enough: a box further along the floor has the same top
            // but is not under the mover.
            touching = touching && x_overlap(at, c.world);
        } else {
            touching = !c.one_way && y_overlap(at, c.world) &&
                       (normal.x < 0 ? std::abs(at.r - c.world.l) <= EPS : std::abs(at.l - c.world.r) <= EPS);
        }
        if (touching) out.contacts.push_back(make_contact(c, at, best_axis, normal));
    }
    return out;
}

// ---------------------------------------------------------------- movers

std::optional<Collision> PhysicsWorld::move_and_collide(BodyId id, Vec2 motion, bool test_only) {
    Body* b = find(id);
    // An empty result stands both for refused input, which leaves the body in place, and for a
    // motion that met nothing.
    if (!b || b->kind != BodyKind::Kinematic || !finite(motion)) return std::nullopt;
    const Vec2 origin = b->pos;
    const Vec2 start = recover(*b, origin, NO_BODY);
    Sweep s = sweep(*b, start, motion, NO_BODY);
    if (!test_only) b->pos = start + s.travel;
    if (s.contacts.empty()) return std::nullopt;
    // Travel includes the push out of overlaps, so it is measured from where the body stood before
    // the call. The stored velocity and last slide are left alone.
    return Collision{s.contacts.front(), (start - origin) + s.travel, s.remainder};
}

SlideResult PhysicsWorld::move_and_slide(BodyId id, Vec2 velocity, float dt, const MoverSettings& settings) {
    SlideResult r;
    r.velocity = velocity;
    Body* b = find(id);
    if (!b || b->kind != BodyKind::Kinematic) return r;
    // A bad dt counts as 0: the body does not advance, but recovery and the floor snap still run.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    // Copied now because b->last is overwritten at the end, while the snap and the inherited
    // velocity need the previous floor.
    const SlideResult prev = b->last;
    const Vec2 start = b->pos;
    Vec2 pos = recover(*b, start, NO_BODY);

    auto take = [&](const Sweep& s) {
        for (const Contact& c : s.contacts) {
            r.contacts.push_back(c);
            r.velocity = without_into(r.velocity, c.normal);
        }
    };
    Vec2 motion = finite(velocity) ? velocity * dt : Vec2{};
    const int slides = std::max(1, settings.max_slides);
    for (int i = 0; i < slides; ++i) {
        if (motion.length_squared() <= MIN_MOTION * MIN_MOTION) break;
        Sweep s = sweep(*b, pos, motion, NO_BODY);
        pos += s.travel;
        if (s.contacts.empty()) break;
        take(s);
        // What is left of the motion is turned along the surface. A remainder of (4, 10) on a
        // floor becomes (4, 0), which the next round sweeps from the new position.
        motion = without_into(s.remainder, s.contacts.front().normal);
    }

    auto any_floor = [&] {
        return std::any_of(r.contacts.begin(), r.contacts.end(), [](const Contact& c) { return c.is_floor(); });
    };
    const float snap = settings.floor_snap_length;
    // Only for a body that stood on a floor, has just lost it and is not going up, so a jump is
    // not pulled back. A floor 0.6 px lower is reached with the default snap of 1.
    if (prev.on_floor && !any_floor() && velocity.dot(UP_DIRECTION) <= 0.0f && std::isfinite(snap) && snap > 0.0f) {
        Sweep s = sweep(*b, pos, UP_DIRECTION * -snap, NO_BODY);
        // The probe is dropped unless it finds floor, so a body walking off a ledge is not pulled
        // down by the snap length.
        if (!s.contacts.empty() && s.contacts.front().is_floor()) {
            pos += s.travel;
            take(s);
        }
    }

    for (const Contact& c : r.contacts) {
        if (c.is_floor()) {
            if (!r.on_floor) {
                r.on_floor = true;
                r.floor_normal = c.normal;
                r.floor_body = c.body;
            }
            // The first floor contact sets the normal, but an Animatable body takes over as
            // floor_body. A mover standing half on terrain and half on a platform is therefore
            // still carried.
            const Body* fb = find(c.body);
            const Body* cur = find(r.floor_body);
            bool moving = fb && fb->kind == BodyKind::Animatable;
            bool cur_moving = cur && cur->kind == BodyKind::Animatable;
            if (moving && !cur_moving) r.floor_body = c.body;
        } else if (c.is_ceiling()) {
            r.on_ceiling = true;
        } else {
            r.on_wall = true;
            r.wall_normal = c.normal;
        }
    }
    if (const Body* fb = find(r.floor_body); fb && fb->kind == BodyKind::Animatable) r.platform_velocity = fb->velocity;
    if (settings.inherit_platform_velocity && prev.on_floor && !r.on_floor) {
        // Uses the platform from the previous slide, and adds its velocity after the contacts have
        // trimmed the body's own.
        if (const Body* old = find(prev.floor_body); old && old->kind == BodyKind::Animatable)
            r.velocity += old->velocity;
    }

    // The carry has already changed b->pos, and so start. Adding it here reports the full
    // displacement: carried 3 and walked 5 gives 8. It is then cleared so that the next slide does
    // not count it again.
    r.travel = b->pending_carry + (pos - start);
    b->pending_carry = {};
    b->pos = pos;
    b->velocity = r.velocity;
    b->last = r;
    return r;
}

bool PhysicsWorld::test_move(BodyId id, Vec2 motion, std::optional<Vec2> from) const {
    const Body* b = find(id);
    if (!b || b->shapes.empty()) return false;
    Vec2 pos = from.value_or(b->pos);
    if (!finite(pos) || !finite(motion)) return false;
    const box::Box m = mover_box(b->local_bounds, pos.x, pos.y);
    std::vector<Candidate> cands;
    gather(*b, to_rect(m).grow(1.0f), NO_BODY, cands);
    // Needed because sweep ignores solids the mover starts inside; without it a blocked starting
    // place would read as free. No recovery is done here.
    for (const Candidate& c : cands)
        if (!c.one_way && box::overlaps(m, c.world, EPS)) return true;
    return !sweep(*b, pos, motion, NO_BODY).contacts.empty();
}

Vec2 PhysicsWorld::carry(Body& rider, Vec2 motion, BodyId platform) {
    Vec2 pos = rider.pos;
    for (int i = 0; i < CARRY_SLIDES; ++i) {
        if (motion.length_squared() <= MIN_MOTION * MIN_MOTION) break;
        // The rider is swept, not just shifted, so walls stop it while the platform goes on. The
        // platform is skipped, or a rising one would block its own rider.
        Sweep s = sweep(rider, pos, motion, platform);
        pos += s.travel;
        if (s.contacts.empty()) break;
        motion = without_into(s.remainder, s.contacts.front().normal);
    }
    Vec2 travel = pos - rider.pos;
    rider.pos = pos;
    return travel;
}

void PhysicsWorld::move_platform(BodyId id, Vec2 new_pos, float dt) {
    Body* b = find(id);
    if (!b || b->kind != BodyKind::Animatable || !finite(new_pos)) return;
    const Vec2 delta = new_pos - b->pos;
    // Set before the early return, so a platform told to stay where it is reports zero velocity.
    // Moving 4 px in 0.5 s gives 8 px per second.
    b->velocity = (std::isfinite(dt) && dt > 0.0f) ? delta / dt : Vec2{};
    if (delta == Vec2{}) return;
    if (b->enabled) {
        // Riders are carried before the platform's own shapes move, in id order, each against the
        // places the others have at that moment. A disabled platform still moves but takes nobody
        // along.
        for (BodyId rid : kinematic_) {
            Body* r = find(rid);
            if (r && r->enabled && r->last.on_floor && r->last.floor_body == id)
                r->pending_carry += carry(*r, delta, id);
        }
    }
    grid_remove(*b);
    b->pos = new_pos;
    grid_insert(*b);
}

// ---------------------------------------------------------------- queries

std::optional<RayHit> PhysicsWorld::ray(const RayQuery& q) const {
    if (!finite(q.from) || !finite(q.to)) return std::nullopt;
    const double px = q.from.x, py = q.from.y;
    const double dx = double(q.to.x) - px, dy = double(q.to.y) - py;
    std::optional<RayHit> best;
    ShapeKey best_key;
    // Used for both grid and kinematic shapes, so they compete for the same best hit.
    auto test = [&](const Body& b, uint32_t i, const Rect2& world) {
        const Shape& s = b.shapes[i];
        if (!b.enabled || (q.mask & b.layer) == 0) return;
        if (s.one_way && !q.hit_one_way) return;
        if (std::find(q.exclude_owners.begin(), q.exclude_owners.end(), b.owner) != q.exclude_owners.end()) return;
        const box::Box w = box::from_rect(world);
        auto h = box::ray(px, py, dx, dy, w);
        if (!h) return;
        RayHit hit;
        if (h->inside) {
            if (s.one_way || !q.hit_from_inside) return;
            hit.point = q.from;
            hit.fraction = 0.0f;
            hit.inside = true;
        } else {
            // A one-way shape counts only when a descending ray enters through its top; rays from
            // the side or from below go on.
            if (s.one_way && (h->axis != box::AXIS_Y || dy <= 0.0)) return;
            hit.fraction = float(h->t);
            if (h->axis == box::AXIS_Y) {
                hit.normal = dy > 0 ? Vec2{0, -1} : Vec2{0, 1};
                hit.point = {float(px + dx * h->t), float(dy > 0 ? w.t : w.b)};
            } else {
                hit.normal = dx > 0 ? Vec2{-1, 0} : Vec2{1, 0};
                hit.point = {float(dx > 0 ? w.l : w.r), float(py + dy * h->t)};
            }
        }
        ShapeKey key{b.id, i};
        // Equal fractions go to the lower key, so the answer does not depend on the order in which
        // shapes are tested. Testing a shape twice changes nothing.
        if (!best || hit.fraction < best->fraction || (hit.fraction == best->fraction && key < best_key)) {
            hit.body = b.id;
            hit.owner = b.owner;
            hit.layer = b.layer;
            best = hit;
            best_key = key;
        }
    };
    grid_.walk_segment(q.from, q.to, [&](const std::vector<ShapeKey>& keys, double leave) {
        for (ShapeKey k : keys)
            if (const Body* b = find(k.body)) test(*b, k.shape, b->shapes[k.shape].world);
        // A listed shape may be hit further on than the current stretch, where a nearer one can
        // still turn up. With leave at 0.5, a best of 0.7 keeps the walk going and a best of 0.3
        // ends it.
        return !(best && double(best->fraction) < leave);
    });
    // Tested even when the walk stopped early, as a kinematic body may stand in front of the hit
    // found there.
    for (BodyId id : kinematic_) {
        const Body* b = find(id);
        if (!b) continue;
        for (uint32_t i = 0; i < b->shapes.size(); ++i)
            test(*b, i, Rect2(b->shapes[i].rect.pos + b->pos, b->shapes[i].rect.size));
    }
    return best;
}

std::vector<BodyRef> PhysicsWorld::overlapping(const Rect2& area, uint32_t mask,
                                               const std::function<bool(const Rect2&)>& touches) const {
    std::vector<BodyRef> out;
    auto add = [&](const Body& b, const Rect2& world) {
        if (b.enabled && (mask & b.layer) != 0 && touches(world)) out.push_back({b.id, b.owner, b.layer});
    };
    // touches is called while scratch_ is being walked, so it must not start another query on this
    // world.
    grid_.query(area, scratch_);
    for (ShapeKey k : scratch_)
        if (const Body* b = find(k.body)) add(*b, b->shapes[k.shape].world);
    for (BodyId id : kinematic_)
        if (const Body* b = find(id))
            for (const Shape& s : b->shapes) add(*b, Rect2(s.rect.pos + b->pos, s.rect.size));
    // A body with two touching shapes is added twice. Sorting brings its equal records together,
    // so unique can drop the extras, and the result comes out in id order.
    std::sort(out.begin(), out.end(), [](const BodyRef& x, const BodyRef& y) { return x.body < y.body; });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<BodyRef> PhysicsWorld::overlap_rect(const Rect2& rect, uint32_t mask) const {
    const Rect2 area = rect.abs();
    if (!finite(area.pos) || !finite(area.size)) return {};
    const box::Box a = box::from_rect(area);
    // Uses the same EPS as moves: an area ending at x = 100 does not find a body that starts
    // there.
    return overlapping(area, mask, [&](const Rect2& world) { return box::overlaps(a, box::from_rect(world), EPS); });
}

std::vector<BodyRef> PhysicsWorld::overlap_point(Vec2 point, uint32_t mask) const {
    if (!finite(point)) return {};
    // The rectangle without size only selects candidates; has_point then decides, so edges follow
    // its rule and not the EPS one.
    return overlapping(Rect2(point, Vec2{}), mask, [&](const Rect2& world) { return world.has_point(point); });
}

}  // namespace eng
